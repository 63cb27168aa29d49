#include "app/editor/cards/CardTextUndo.h"

#include "app/model/Card.h"
#include "platform/core/UndoManager.h"

namespace vantle {

namespace {

// Sets the text and registers the change back, so undo registers redo and redo undo.
void applyText(const std::shared_ptr<Card>& card, UndoManager* undoManager, const QString& text, const QString& other)
{
    card->setText(text);
    undoManager->registerUndo([card, undoManager, other, text] { applyText(card, undoManager, other, text); });
}

} // namespace

void CardTextUndo::bind(std::shared_ptr<Card> card, UndoManager* undoManager)
{
    if (card != card_ || undoManager != undoManager_) run_.reset();
    card_ = std::move(card);
    undoManager_ = undoManager;
}

CardTextUndo::Kind CardTextUndo::kindOf(const QString& before, const QString& after)
{
    if (after.size() == before.size() + 1) return Kind::insertion;
    if (after.size() == before.size() - 1) return Kind::deletion;
    return Kind::other;
}

bool CardTextUndo::canExtend(const QString& before, Kind kind) const
{
    if (!run_ || kind == Kind::other || kind != runKind_) return false;
    if (run_->after != before) return false;
    const UndoManager& undo = *undoManager_;
    // Anything registered, undone or redone since closes the run.
    return undo.groupingLevel() == 0 && !undo.isUndoing() && !undo.isRedoing() && undo.redoCount() == 0 &&
           undo.undoCount() == runUndoCount_;
}

void CardTextUndo::record(const QString& before, const QString& after)
{
    if (!card_ || !undoManager_ || before == after) return;
    const Kind kind = kindOf(before, after);
    if (canExtend(before, kind)) {
        run_->after = after;
    } else {
        auto step = std::make_shared<Step>(Step{before, after});
        const auto card = card_;
        UndoManager* undoManager = undoManager_;
        undoManager->registerUndo(
            [card, undoManager, step] { applyText(card, undoManager, step->before, step->after); });
        run_ = step;
        runKind_ = kind;
        runUndoCount_ = undoManager->undoCount();
    }
    // A typed space or line end finishes the word: the next keystroke opens a new step.
    if (kind == Kind::insertion) {
        qsizetype at = 0;
        while (at < before.size() && before[at] == after[at]) ++at;
        if (after[at].isSpace()) run_.reset();
    }
}

} // namespace vantle
