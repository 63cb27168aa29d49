// Inserting a ready-made line into a card's text: a plain teleprompter line or a marked
// slide line, with its placeholder selected (or the caret after it) and one undo step
// that puts the text back, whose redo inserts it again. Main thread.
#pragma once

#include "app/model/TextRange.h"
#include "app/model/SlideSyntax.h"
#include "app/shell/Binding.h"

#include <QString>

#include <optional>

namespace vantle {

class Card;
class UndoManager;

class CardLineInsertion {
public:
    // Where a marked line goes for a caret at `position`: the end of the caret's line
    // (the first line feed at or after it), or the end of the text.
    static int insertionPoint(const QString& text, int position);

    // Inserts a separator (none when `position` is the start of the text, "\n" otherwise)
    // and the line: `text` and "\n" for plain text, or the kind's marked line. Without a
    // position the selection's start is used. The selection then covers `selectionLength`
    // characters (the whole text when none) after the marker, or is the caret after the
    // insertion with `caretAfter`.
    static void insertLine(Card& card, std::optional<SlideSyntax> kind, const QString& text,
                           const Binding<TextRange>& selection, std::optional<int> position,
                           std::optional<int> selectionLength, bool caretAfter, UndoManager* undoManager);
};

} // namespace vantle
