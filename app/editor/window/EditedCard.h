// The card being edited in a card row and the selection of its text editor, as the
// row's edit zone hands them to its tools.
#pragma once

#include "app/model/TextRange.h"
#include "app/shell/Binding.h"

#include <QRect>

#include <memory>

namespace vantle {

class Card;

struct EditedCard {
    Binding<TextRange> selection;
    QRect rect;   // unused by the tools; the edit zone passes an empty one
    std::shared_ptr<Card> card;
};

} // namespace vantle
