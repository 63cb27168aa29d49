/*
 * Snapshots the fields of a card that a layout change touches, so that the change can be undone
 * and redone. registerUndo takes the state before and the state after; running the undo writes the
 * first back through restore, then refreshes the presentation if that card is its current one.
 */
#include "app/editor/inspector/CardLayoutState.h"

#include "app/model/Slide.h"
#include "app/shell/Presentation.h"
#include "platform/core/UndoManager.h"

#include <QPointer>

namespace vantle {

CardLayoutState CardLayoutState::of(const Card& card)
{
    CardLayoutState state;
    state.text = card.text();
    if (const auto& slide = card.slide.get()) {
        // Tells a card without a slide from one whose slide merely holds default values; restore
        // removes the slide in the first case.
        state.hadSlide = true;
        state.layout = slide->layout.get();
        state.backgroundImageFilename = slide->backgroundImageFilename.get();
        state.mediaItem = slide->mediaItem.get();
    }
    state.sharedSourceName = card.sharedSourceName.get();
    state.cameraSourceName = card.cameraSourceName.get();
    state.triggers = card.triggers.get();
    state.templateId = card.templateId.get();
    return state;
}

void CardLayoutState::restore(Card& card) const
{
    emit card.willChange();
    if (!hadSlide) {
        card.slide = nullptr;
    } else {
        // A slide still present is written in place, so others holding it see the change; a new
        // one is made only if the card has none.
        if (!card.slide.get()) card.slide = std::make_shared<Slide>(std::nullopt, std::nullopt, layout);
        const auto& slide = card.slide.get();
        slide->layout = layout;
        slide->backgroundImageFilename = backgroundImageFilename;
        slide->mediaItem = mediaItem;
    }
    if (card.text() != text) card.setText(text);
    card.sharedSourceName = sharedSourceName;
    card.cameraSourceName = cameraSourceName;
    card.triggers = triggers;
    card.templateId = templateId;
}

void CardLayoutState::updateLiveLayout(const std::shared_ptr<Card>& card)
{
    Presentation& presentation = Presentation::shared();
    if (card && presentation.currentCard() == card) presentation.updateLayout(card);
}

void CardLayoutState::registerUndo(UndoManager* undoManager, const std::shared_ptr<Card>& card, CardLayoutState before,
                                   CardLayoutState after)
{
    if (!undoManager || !card) return;
    undoManager->registerUndo([manager = QPointer<UndoManager>(undoManager), weak = std::weak_ptr<Card>(card),
                               before = std::move(before), after = std::move(after)] {
        const auto card = weak.lock();
        if (!card) return;
        before.restore(*card);
        updateLiveLayout(card);
        // The states swap: with A before and B after, undo restores A and registers the pair B, A,
        // so the next run restores B. If the manager is gone, the null check at the top ends the
        // chain.
        registerUndo(manager.data(), card, after, before);
    });
}

} // namespace vantle
