/*
 * Ties a picker to one card's camera source name through a binding. Reading returns the card's
 * present name; writing registers an undo, sets the name, activates the source and, for a
 * presented card, queues the card change on the main queue. The closures hold the card and
 * document weakly, so this widget does not keep them alive, and a write after the card is gone
 * does nothing.
 */
#include "app/sources/views/VideoSourceSelector.h"

#include "app/model/Card.h"
#include "app/shell/Presentation.h"
#include "app/sources/VideoSources.h"
#include "app/sources/views/VideoSourcePickerControl.h"
#include "platform/core/UndoManager.h"
#include "platform/dispatch/MainQueue.h"

#include <QPointer>
#include <QVBoxLayout>

namespace vantle {

namespace {

// Undo sets the name back and registers a redo that only sets the new name again.
void registerUndo(UndoManager* manager, const std::weak_ptr<Card>& weakCard, std::optional<QString> previous)
{
    if (!manager) return;
    QPointer<UndoManager> undoManager(manager);
    manager->registerUndo([undoManager, weakCard, previous] {
        const auto card = weakCard.lock();
        if (!card || !undoManager) return;
        // Read when the undo runs, not when it is registered. After a change from A to B, undo
        // finds B, sets A, and leaves a redo that sets B.
        const std::optional<QString> replaced = card->cameraSourceName.get();
        card->cameraSourceName = previous;
        undoManager->registerUndo([weakCard, replaced] {
            if (const auto c = weakCard.lock()) c->cameraSourceName = replaced;
        });
    });
}

} // namespace

VideoSourceSelector::VideoSourceSelector(VideoSources& state, Settings& settings, std::shared_ptr<Card> card,
                                         std::shared_ptr<TarquelleDoc> document, bool currentlyPresented,
                                         UndoManager* undoManager, QWidget* parent)
    : QWidget(parent)
{
    const std::weak_ptr<Card> weakCard = card;
    const std::weak_ptr<TarquelleDoc> weakDocument = document;
    QPointer<UndoManager> undo(undoManager);
    Binding<std::optional<QString>> binding(
        [weakCard] {
            const auto c = weakCard.lock();
            return c ? c->cameraSourceName.get() : std::nullopt;
        },
        [weakCard, weakDocument, &state, currentlyPresented, undo](std::optional<QString> value) {
            const auto c = weakCard.lock();
            if (!c) return;
            // Must come before the assignment below, which overwrites the name that undo has to
            // restore.
            registerUndo(undo.data(), weakCard, c->cameraSourceName.get());
            c->cameraSourceName = value;
            state.activateSource(value);
            // The card may be released before the queued call runs, so it is locked again there;
            // the document may be null by then.
            if (currentlyPresented)
                MainQueue::async([weakCard, weakDocument] {
                    if (const auto live = weakCard.lock()) Presentation::shared().cardChanged(live, weakDocument.lock());
                });
        });
    picker_ = new VideoSourcePickerControl(std::move(binding), state, settings, this);
    picker_->setLabelHidden(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picker_);
    // Undo and redo set the name without passing through the picker, so the selection follows the
    // card's change signal.
    if (card) connect(card.get(), &ObservableObject::changed, picker_, &VideoSourcePickerControl::refresh);
}

} // namespace vantle
