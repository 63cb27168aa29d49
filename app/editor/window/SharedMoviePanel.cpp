/*
 * Keeps one child widget in step with the card's slide and that slide's media item. The card's
 * sink, the slide's changed signal and the settings all lead to rebuild, which replaces the child
 * only when the item or the kind of child differs from what is shown. followSlide moves the single
 * slide connection along whenever the card gets another slide.
 */
#include "app/editor/window/SharedMoviePanel.h"

#include "app/editor/cards/CardEditorViewMakers.h"
#include "app/editor/inspector/InspectorViewMakers.h"
#include "app/model/Card.h"
#include "app/shell/Settings.h"

#include <QVBoxLayout>

namespace vantle {

SharedMoviePanel::SharedMoviePanel(std::shared_ptr<TarquelleDoc> doc, std::shared_ptr<Card> card,
                                   Binding<std::shared_ptr<MediaIngestion>> ingestion, QWidget* parent)
    : QWidget(parent), doc_(std::move(doc)), card_(std::move(card)), ingestion_(std::move(ingestion))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Sinks hand over the new value before it is stored: the panel builds from that value.
    card_->slide.sink(this, [this](const std::shared_ptr<Slide>& slide) {
        followSlide(slide);
        rebuild(slide, slide ? slide->mediaItem.get() : nullptr);
    });
    connect(&Settings::shared(), &ObservableObject::changed, this, [this] {
        const auto& slide = card_->slide.get();
        // Forces a new child although the item is the same; rebuild would otherwise return early.
        built_ = false;
        rebuild(slide, slide ? slide->mediaItem.get() : nullptr);
    });
    followSlide(card_->slide.get());
    const auto& slide = card_->slide.get();
    rebuild(slide, slide ? slide->mediaItem.get() : nullptr);
}

void SharedMoviePanel::followSlide(const std::shared_ptr<Slide>& slide)
{
    disconnect(slideWatch_);
    if (!slide) return;
    // The weak pointer keeps the connection from holding the slide alive, and the comparison
    // ignores a slide that is not the one the card stores.
    slideWatch_ = connect(slide.get(), &ObservableObject::changed, this, [this, weak = std::weak_ptr<Slide>(slide)] {
        if (auto current = weak.lock(); current && current == card_->slide.get())
            rebuild(current, current->mediaItem.get());
    });
}

void SharedMoviePanel::rebuild(const std::shared_ptr<Slide>& slide, const std::shared_ptr<MediaItem>& item)
{
    const bool editor = slide && item;
    // built_ is needed for the first call: without an item, the initial fields already match and
    // the drop zone would never be made.
    if (built_ && editor == showsEditor_ && item == shownItem_) return;
    built_ = true;
    showsEditor_ = editor;
    shownItem_ = item;
    delete child_;
    // Without a maker no new child follows, and child() must then give null.
    child_ = nullptr;
    if (editor) {
        if (const auto& make = CardEditorViewMakers::installed().mediaItemEditor)
            child_ = make(doc_, card_, slide, item, ingestion_, this);
    } else if (const auto& make = InspectorViewMakers::installed().videoDropZone) {
        child_ = make(card_, ingestion_, this);
    }
    if (child_) layout()->addWidget(child_);
}

} // namespace vantle
