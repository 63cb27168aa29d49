// The card and the place in its text that the user last edited in a document window.
#pragma once

#include "app/model/Card.h"

#include <memory>

namespace vantle {

struct TextEntry {
    std::shared_ptr<Card> card;
    int selection = 0;   // start of the selected range in the card's text

    // The same card (by id) at the same place.
    friend bool operator==(const TextEntry& a, const TextEntry& b)
    {
        return a.selection == b.selection && a.card && b.card && a.card->id() == b.card->id();
    }
};

} // namespace vantle
