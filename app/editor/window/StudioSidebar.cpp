/*
 * Shows the script's cards as list rows and turns row gestures into changes of the script. The
 * script is the source of truth: a drag or a delete key changes its card list, the list announces
 * the change, and rebuild() makes the rows afresh. Moves and deletions go through moveStep() and
 * deleteStep(), which change the list first and then register an undo that in turn registers the
 * redo. The selection runs both ways between the rows and the window state, with signals blocked
 * while rows are set from code so that it does not echo.
 */
#include "app/editor/window/StudioSidebar.h"

#include "app/editor/window/SidebarCardPreview.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/VideoSourcesState.h"
#include "app/shell/views/DocumentWindowState.h"
#include "platform/core/UndoManager.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>

namespace vantle {

namespace {

using CardRef = std::shared_ptr<Card>;

// A card with the position it had in the list.
struct Placed {
    int offset;
    CardRef card;
};

bool contains(const Script::CardList& cards, const CardRef& card)
{
    return std::find(cards.begin(), cards.end(), card) != cards.end();
}

// Takes `cards` out of the list; returns each with the position it had, in list order.
std::vector<Placed> takeOut(Script& script, const std::vector<CardRef>& cards)
{
    // Positions are recorded before anything is erased, so all of them refer to the full list and
    // putBack() can use them as they are.
    std::vector<Placed> taken;
    script.modifyCards([&](Script::CardList& list) {
        for (int i = 0; i < int(list.size()); ++i)
            if (std::find(cards.begin(), cards.end(), list[size_t(i)]) != cards.end()) taken.push_back({i, list[size_t(i)]});
        std::erase_if(list, [&](const CardRef& c) { return std::find(cards.begin(), cards.end(), c) != cards.end(); });
    });
    return taken;
}

// Puts cards back at their positions (in ascending order, so each lands where it was
// among the cards that are still there); a card already in the list stays put.
void putBack(Script& script, const std::vector<Placed>& placed)
{
    script.modifyCards([&](Script::CardList& list) {
        // Taking B and D out of A B C D records 1 and 3. Putting B back at 1 gives A B C, and D at
        // 3 then restores the order; in descending order D would be clamped to the end of a
        // shorter list. The clamp also covers a list that has shrunk in the meantime.
        for (const Placed& p : placed) {
            if (contains(list, p.card)) continue;
            list.insert(list.begin() + std::clamp(p.offset, 0, int(list.size())), p.card);
        }
    });
    script.updateHasSlides();
}

std::vector<CardRef> cardsAt(const Script::CardList& cards, const StudioSidebar::IndexSet& offsets)
{
    std::vector<CardRef> found;
    for (int offset : offsets)
        if (offset >= 0 && offset < int(cards.size())) found.push_back(cards[size_t(offset)]);
    return found;
}

void deleteStep(Script& script, UndoManager* undoManager, const std::vector<CardRef>& cards);

void moveStep(Script& script, UndoManager* undoManager, const StudioSidebar::IndexSet& offsets, int destination)
{
    const std::vector<CardRef> moving = cardsAt(script.cards(), offsets);
    std::vector<Placed> before;
    for (int offset : offsets)
        if (offset >= 0 && offset < int(script.cards().size())) before.push_back({offset, script.cards()[size_t(offset)]});
    script.modifyCards([&](Script::CardList& list) {
        const int target = std::clamp(destination, 0, int(list.size()));
        // The destination counts the moving cards too, so those ahead of it are subtracted once
        // they are erased. Moving offsets 0 and 1 of A B C D to 3 leaves C D, inserts at 3 - 2 = 1
        // and gives C A B D.
        const int ahead = int(std::count_if(offsets.begin(), offsets.end(),
                                            [&](int o) { return o >= 0 && o < target; }));
        std::erase_if(list, [&](const CardRef& c) { return std::find(moving.begin(), moving.end(), c) != moving.end(); });
        list.insert(list.begin() + std::clamp(target - ahead, 0, int(list.size())), moving.begin(), moving.end());
    });
    if (!undoManager) return;
    // The registered steps can outlive the script and the manager, so they hold guarded pointers
    // and do nothing once the script is gone.
    QPointer<Script> self(&script);
    QPointer<UndoManager> manager(undoManager);
    undoManager->registerUndo([self, manager, before, moving, offsets, destination] {
        if (!self) return;
        takeOut(*self, moving);
        putBack(*self, before);
        if (manager)
            manager->registerUndo([self, manager, offsets, destination] {
                if (self) moveStep(*self, manager, offsets, destination);
            });
    });
}

void deleteStep(Script& script, UndoManager* undoManager, const std::vector<CardRef>& cards)
{
    // The cards are named by pointer and not by offset, so a redo deletes the same cards even when
    // their positions have changed since.
    const std::vector<Placed> removed = takeOut(script, cards);
    script.updateHasSlides();
    if (!undoManager) return;
    QPointer<Script> self(&script);
    QPointer<UndoManager> manager(undoManager);
    undoManager->registerUndo([self, manager, removed, cards] {
        if (!self) return;
        putBack(*self, removed);
        if (manager)
            manager->registerUndo([self, manager, cards] {
                if (self) deleteStep(*self, manager, cards);
            });
    });
}

} // namespace

StudioSidebar::StudioSidebar(std::shared_ptr<TarquelleDoc> document, DocumentWindowState& windowState,
                             VideoSourcesState& videoSourcesState, UndoManager* undoManager, QWidget* parent)
    : QListWidget(parent), doc_(std::move(document)), state_(windowState), videoSources_(videoSourcesState),
      undoManager_(undoManager)
{
    setObjectName(QStringLiteral("studioSidebar"));
    setMinimumWidth(minimumSidebarWidth);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setFrameShape(QFrame::NoFrame);
    // rebuild() reads the cards from the script, so it is queued until the new list is stored
    // there. Until it has run, the number of rows and the number of cards can differ.
    doc_->script()->sinkCards(this, [this](const Script::CardList&) {
        // Subscribers hear of the list before it is stored.
        QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
    });
    state_.selectedCards.sink(this, [this](const std::vector<CardRef>& selection) { select(selection); });
    connect(this, &QListWidget::itemSelectionChanged, this, [this] { publishSelection(); });
    rebuild();
}

void StudioSidebar::moveCards(const IndexSet& offsets, int destination)
{
    moveStep(*doc_->script(), undoManager_, offsets, destination);
}

void StudioSidebar::deleteCards(const IndexSet& offsets)
{
    // Offsets are resolved to cards before the list changes, because they mean nothing afterwards.
    deleteStep(*doc_->script(), undoManager_, cardsAt(doc_->script()->cards(), offsets));
}

StudioSidebar::IndexSet StudioSidebar::selectedCardOffsets() const
{
    IndexSet offsets;
    const auto& cards = doc_->script()->cards();
    for (const CardRef& selected : state_.selectedCards.get())
        if (const auto index = Script::firstIndexOfId(cards, selected.get())) offsets.insert(*index);
    return offsets;
}

void StudioSidebar::showEvent(QShowEvent* event)
{
    QListWidget::showEvent(event);
    videoSources_.updateSources();
}

void StudioSidebar::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Delete) || event->key() == Qt::Key_Backspace) {
        deleteCards(selectedCardOffsets());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void StudioSidebar::dropEvent(QDropEvent* event)
{
    // Rows dragged within the list move cards in the script; the rows follow the script.
    if (event->source() != this) {
        event->ignore();
        return;
    }
    // The set sorts the rows, so cards keep their script order when moved, in whatever order they
    // were selected.
    IndexSet offsets;
    for (QListWidgetItem* item : selectedItems()) offsets.insert(row(item));
    const QPoint at = event->position().toPoint();
    QListWidgetItem* target = itemAt(at);
    // A drop below the last row hits no item and goes to the end. On row 2, the upper half gives
    // destination 2 and the lower half 3, just after it.
    int destination = count();
    if (target) {
        destination = row(target);
        if (at.y() > visualItemRect(target).center().y()) ++destination;
    }
    // With a move action the view would remove the dragged rows itself when the drag ends.
    // Reporting no action leaves the rows alone until the script's change rebuilds them.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    moveCards(offsets, destination);
}

void StudioSidebar::rebuild()
{
    // Clearing the rows drops their selection; unblocked, that would publish an empty selection
    // over the window's, which is applied to the new rows at the end.
    const QSignalBlocker blocker(this);
    clear();
    for (const CardRef& card : doc_->script()->cards()) {
        auto* item = new QListWidgetItem(this);
        item->setToolTip(card->text().section(u'\n', 0, 0));
        item->setSizeHint(SidebarCardPreview::thumbnailSize + QSize(SidebarCardPreview::numberGutter + 12, 12));
        item->setFlags(item->flags() | Qt::ItemIsDragEnabled);
        auto* preview = new SidebarCardPreview(doc_, card);
        preview->setNumberBeside(true);
        setItemWidget(item, preview);
    }
    select(state_.selectedCards.get());
}

void StudioSidebar::select(const std::vector<CardRef>& selection)
{
    // Without the blocker each setSelected() could publish a half-applied selection back to the
    // window state.
    const QSignalBlocker blocker(this);
    const auto& cards = doc_->script()->cards();
    // Both bounds are needed because a change of the script reaches the rows only with the queued
    // rebuild.
    for (int r = 0; r < count() && r < int(cards.size()); ++r)
        item(r)->setSelected(std::any_of(selection.begin(), selection.end(),
                                         [&](const CardRef& c) { return c->hasSameID(cards[size_t(r)].get()); }));
}

void StudioSidebar::publishSelection()
{
    std::vector<CardRef> selection;
    const auto& cards = doc_->script()->cards();
    for (int r = 0; r < count() && r < int(cards.size()); ++r)
        if (item(r)->isSelected()) selection.push_back(cards[size_t(r)]);
    state_.selectedCards = std::move(selection);
}

} // namespace vantle
