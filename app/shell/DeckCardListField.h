// The window's keyboard focus among the card text editors of its card list: the card
// whose text editor holds it, and why focus last moved there. The card list names it
// DeckCardList::Field; the window state keeps it so every view of the window shares it.
#pragma once

#include "app/model/Card.h"

#include <QString>

#include <memory>

namespace vantle {

struct DeckCardListField {
    // Why focus last moved; the text editor reads it when it takes focus (caret at the
    // end for movedUp, at the start for movedDown).
    enum class Reason { movedUp, movedDown, any, presentedCard, added, search, docAppeared };

    static QString name(Reason reason)
    {
        switch (reason) {
        case Reason::movedUp: return QStringLiteral("movedUp");
        case Reason::movedDown: return QStringLiteral("movedDown");
        case Reason::any: return QStringLiteral("any");
        case Reason::presentedCard: return QStringLiteral("presentedCard");
        case Reason::added: return QStringLiteral("added");
        case Reason::search: return QStringLiteral("search");
        case Reason::docAppeared: return QStringLiteral("docAppeared");
        }
        return {};
    }

    // The one case: the text editor of this card.
    static DeckCardListField markdown(std::shared_ptr<Card> card) { return DeckCardListField{std::move(card)}; }

    std::shared_ptr<Card> card;

    // The same card object; hashing goes by the card's id, so equal values hash alike.
    friend bool operator==(const DeckCardListField& a, const DeckCardListField& b) { return a.card == b.card; }
};

inline size_t qHash(const DeckCardListField& field, size_t seed = 0)
{
    return field.card ? qHash(*field.card, seed) : seed;
}

} // namespace vantle
