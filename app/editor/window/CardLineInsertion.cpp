#include "app/editor/window/CardLineInsertion.h"

#include "app/model/Card.h"
#include "platform/core/UndoManager.h"

#include <QPointer>

namespace vantle {

namespace {
// Sets the card's text with an undo that sets `back`, whose own undo (the redo) sets
// `to` again.
void setTextWithUndo(Card& card, const QString& to, const QString& back, UndoManager* undo)
{
    card.setText(to);
    if (!undo) return;
    QPointer<Card> self(&card);
    QPointer<UndoManager> manager(undo);
    undo->registerUndo([self, manager, to, back] {
        if (self) setTextWithUndo(*self, back, to, manager.data());
    });
}
} // namespace

int CardLineInsertion::insertionPoint(const QString& text, int position)
{
    const int from = std::clamp(position, 0, int(text.size()));
    const int lineFeed = int(text.indexOf(QLatin1Char('\n'), from));
    return lineFeed < 0 ? int(text.size()) : lineFeed;
}

void CardLineInsertion::insertLine(Card& card, std::optional<SlideSyntax> kind, const QString& text,
                                   const Binding<TextRange>& selection, std::optional<int> position,
                                   std::optional<int> selectionLength, bool caretAfter, UndoManager* undoManager)
{
    const QString old = card.text();
    TextRange range = selection.get();
    card.insertText(text, kind, range, position, selectionLength, caretAfter, nullptr);
    const QString inserted = card.text();
    if (undoManager) {
        // One step: the text goes back, and forward again on redo.
        card.setText(old);
        setTextWithUndo(card, inserted, old, undoManager);
    }
    selection.set(range);
}

} // namespace vantle
