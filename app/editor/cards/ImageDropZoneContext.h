// What an image drop zone shows and edits: the card and its slide (for a slide's slots)
// or only the document configuration (for the branding slot). A change of any of them
// is announced as a change of the context, so every zone showing them redraws. Owned by
// the view that makes the zones. Main thread.
#pragma once

#include "platform/core/ObservableObject.h"

#include <memory>

namespace vantle {

class Card;
class Slide;
class TarquelleDocConfiguration;

class ImageDropZoneContext : public ObservableObject {
    Q_OBJECT
public:
    ImageDropZoneContext(std::shared_ptr<Card> card, std::shared_ptr<Slide> slide,
                         std::shared_ptr<TarquelleDocConfiguration> config, QObject* parent = nullptr);

    const std::shared_ptr<Card>& card() const { return card_; }
    const std::shared_ptr<Slide>& slide() const { return slide_; }
    const std::shared_ptr<TarquelleDocConfiguration>& config() const { return config_; }

private:
    std::shared_ptr<Card> card_;
    std::shared_ptr<Slide> slide_;
    std::shared_ptr<TarquelleDocConfiguration> config_;
};

} // namespace vantle
