// The card text being edited, as a card row hands it to the tag toolbar buttons, which
// insert slide-syntax lines through Card::insertText with its selection.
#pragma once

#include "app/model/Card.h"
#include "app/model/TextRange.h"
#include "app/shell/Binding.h"

#include <QRectF>

#include <memory>

namespace vantle {

struct EditedCard {
    Binding<TextRange> selection;
    QRectF rect;   // where the edited text is, in the row's coordinates
    std::shared_ptr<Card> card;

    // The same rectangle and the same card object; the selection is not compared.
    friend bool operator==(const EditedCard& a, const EditedCard& b) { return a.rect == b.rect && a.card == b.card; }
};

} // namespace vantle
