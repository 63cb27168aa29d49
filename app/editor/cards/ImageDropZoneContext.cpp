/*
 * Passes the change signals of up to three model objects on as its own, so a listener needs only
 * one connection. Both willChange and changed are forwarded, signal to signal.
 */
#include "app/editor/cards/ImageDropZoneContext.h"

#include "app/model/Card.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDocConfiguration.h"

namespace vantle {

ImageDropZoneContext::ImageDropZoneContext(std::shared_ptr<Card> card, std::shared_ptr<Slide> slide,
                                           std::shared_ptr<TarquelleDocConfiguration> config, QObject* parent)
    : ObservableObject(parent), card_(std::move(card)), slide_(std::move(slide)), config_(std::move(config))
{
    // The casts give the three pointers one common type, which the initializer list needs.
    for (ObservableObject* source : {static_cast<ObservableObject*>(card_.get()),
                                     static_cast<ObservableObject*>(slide_.get()),
                                     static_cast<ObservableObject*>(config_.get())}) {
        // A context for the branding slot may have no card or slide.
        if (!source) continue;
        connect(source, &ObservableObject::willChange, this, &ObservableObject::willChange);
        connect(source, &ObservableObject::changed, this, &ObservableObject::changed);
    }
}

} // namespace vantle
