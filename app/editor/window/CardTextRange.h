// A half-open range of positions in a card's text, in UTF-16 units (QString indices),
// the unit of every text position in the editor.
#pragma once

#include <QtGlobal>

namespace vantle {

struct CardTextRange {
    qsizetype start = 0;
    qsizetype end = 0;   // one past the last selected position; equal to start for a caret

    qsizetype length() const { return end - start; }
    friend bool operator==(const CardTextRange&, const CardTextRange&) = default;
};

} // namespace vantle
