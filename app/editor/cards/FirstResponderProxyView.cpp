/*
 * Turns key presses and edit commands into changes of the window state's selected cards and of the
 * script. The first card in the selection list is the anchor: moves start from it, copies go in
 * before it, and Tab gives its text the focus. Commands read the selection anew from the window
 * state, which may be gone by then, as may the undo manager, so both are checked through QPointer.
 * Copy and paste are passed to the CardEditActions found from this widget.
 */
#include "app/editor/cards/FirstResponderProxyView.h"

#include "app/editor/window/CardEditActions.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/views/DocumentWindowState.h"
#include "platform/core/UndoManager.h"

#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace vantle {

namespace {

using CardList = std::vector<std::shared_ptr<Card>>;

// Compares by ID, not by pointer, so another object for the same card still matches. Empty when
// the card is no longer in the list.
std::optional<size_t> indexOf(const CardList& cards, const Card& card)
{
    for (size_t i = 0; i < cards.size(); ++i)
        if (cards[i]->hasSameID(&card)) return i;
    return std::nullopt;
}

} // namespace

FirstResponderProxyView::FirstResponderProxyView(std::shared_ptr<TarquelleDoc> document,
                                                 DocumentWindowState& windowState, UndoManager* undoManager,
                                                 QWidget* parent)
    : QWidget(parent), document_(std::move(document)), windowState_(&windowState), undoManager_(undoManager)
{
    setObjectName(QStringLiteral("firstResponderProxy"));
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    QPointer<FirstResponderProxyView> self(this);
    // The timer's context is this widget, so nothing runs if it is destroyed first.
    QTimer::singleShot(0, this, [self] {
        if (self && self->windowState_) self->windowState_->firstResponderProxy = QPointer<QWidget>(self.data());
    });
}

void FirstResponderProxyView::selectAll()
{
    // The script's first card becomes the anchor, whatever was selected before.
    if (windowState_) windowState_->selectedCards = document_->script()->cards();
}

void FirstResponderProxyView::copy()
{
    if (auto* actions = CardEditActions::find(this)) actions->copy();
}

void FirstResponderProxyView::paste()
{
    if (auto* actions = CardEditActions::find(this)) actions->paste();
}

void FirstResponderProxyView::undo()
{
    if (undoManager_) undoManager_->undo();
}

void FirstResponderProxyView::redo()
{
    if (undoManager_) undoManager_->redo();
}

void FirstResponderProxyView::deleteSelection()
{
    if (!windowState_ || !undoManager_) return;
    // A copy, so the loop below does not depend on what happens to the window's selection during
    // the deletes.
    const CardList selection = windowState_->selectedCards.get();
    if (selection.empty()) return;
    Script& script = *document_->script();
    // Taken before anything is deleted, since the card cannot be found afterwards.
    const size_t position = indexOf(script.cards(), *selection.front()).value_or(0);
    // The group makes one undo bring back all the deleted cards.
    undoManager_->beginUndoGrouping();
    for (const auto& card : selection) script.deleteCard(*card, undoManager_);
    undoManager_->endUndoGrouping();
    const CardList& left = script.cards();
    // The card that moved into the gap is selected, or the last one if the gap was at the end:
    // deleting the last two of five cards gives position 3 with 3 cards left, so index 2 is
    // selected.
    if (!left.empty()) windowState_->selectedCards = CardList{left[std::min(position, left.size() - 1)]};
}

void FirstResponderProxyView::moveSelection(int offset, bool extend)
{
    if (!windowState_) return;
    const CardList& cards = document_->script()->cards();
    CardList selection = windowState_->selectedCards.get();
    const auto anchor = selection.empty() ? std::nullopt : indexOf(cards, *selection.front());
    // With nothing selected, either direction selects the first card.
    if (!anchor) {
        if (cards.empty()) return;
        if (std::none_of(selection.begin(), selection.end(), [&](const auto& c) { return c == cards.front(); }))
            selection.push_back(cards.front());
        windowState_->selectedCards = selection;
        return;
    }
    // Signed arithmetic, so Up from index 0 gives -1 and stops here instead of wrapping to a huge
    // size_t. The selection does not run round at either end.
    const long next = long(*anchor) + offset;
    if (next < 0 || next >= long(cards.size())) return;
    if (!extend) selection.erase(selection.begin());
    // With B selected, Shift+Down gives C, B. Shift+Up then makes B the anchor again, and removing
    // its old entry first gives B, C rather than B twice.
    const auto& card = cards[size_t(next)];
    // The new card becomes the anchor, so the next arrow moves on from it.
    selection.erase(std::remove(selection.begin(), selection.end(), card), selection.end());
    selection.insert(selection.begin(), card);
    windowState_->selectedCards = selection;
}

void FirstResponderProxyView::duplicateSelection()
{
    if (!windowState_) return;
    const CardList selection = windowState_->selectedCards.get();
    if (selection.empty()) return;
    const std::shared_ptr<Script> script = document_->script();
    // Checked before the undoable change starts, so a first card that has left the script causes
    // no empty step.
    if (!indexOf(script->cards(), *selection.front())) return;
    // An undoable step, so an undo never takes away cards added after the copies.
    std::weak_ptr<Script> weak = script;
    // The closure holds the script weakly, so it does not keep it alive, and looks the position up
    // itself when it runs.
    script->changeCardsWithUndo(undoManager_, [weak, selection] {
        const auto script = weak.lock();
        if (!script) return;
        const auto position = indexOf(script->cards(), *selection.front());
        if (!position) return;
        CardList copies;
        for (const auto& card : selection) {
            try {
                if (auto copy = card->duplicate()) copies.push_back(std::move(copy));
            } catch (const std::exception&) {
                // A card that does not code is left out; the others are still copied.
            }
        }
        script->modifyCards([&](CardList& cards) {
            // Copies keep the order of the selection: with cards A, B, C and B, C selected,
            // position is 1 and the result is A, B copy, C copy, B, C.
            cards.insert(cards.begin() + long(*position), copies.begin(), copies.end());
        });
    });
}

void FirstResponderProxyView::focusSelectedCard()
{
    if (!windowState_ || windowState_->selectedCards.get().empty()) return;
    // The reason stays as it was: the text keeps its own caret.
    windowState_->focus = DeckCardListField::markdown(windowState_->selectedCards.get().front());
}

bool FirstResponderProxyView::event(QEvent* event)
{
    // Tab reaches the proxy instead of moving the focus along the chain.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Handled ahead of QWidget::event, which would first try to move the focus. Tab with a
        // modifier still goes there.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            focusSelectedCard();
            return true;
        }
    }
    return QWidget::event(event);
}

void FirstResponderProxyView::keyPressEvent(QKeyEvent* event)
{
    // Arrow keys on the numeric keypad carry KeypadModifier; without masking it they would fail
    // the modifier tests below.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool shift = mods & Qt::ShiftModifier;
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::Paste)) {
        paste();
    } else if (event->matches(QKeySequence::Undo)) {
        undo();
    } else if (event->matches(QKeySequence::Redo)) {
        redo();
    } else if (event->key() == Qt::Key_Escape) {
        // Clearing the selection also drops the anchor, so the next arrow key starts at the first
        // card.
        if (windowState_) windowState_->selectedCards = CardList{};
    } else if (event->key() == Qt::Key_Down && (mods & ~Qt::ShiftModifier) == Qt::NoModifier) {
        moveSelection(1, shift);
    } else if (event->key() == Qt::Key_Up && (mods & ~Qt::ShiftModifier) == Qt::NoModifier) {
        moveSelection(-1, shift);
    } else if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && mods == Qt::NoModifier) {
        deleteSelection();
    } else if (event->key() == Qt::Key_D && mods == Qt::ControlModifier) {
        duplicateSelection();
    }
    // Every other key is taken and does nothing: no key leaks to the card list.
    event->accept();
}

} // namespace vantle
