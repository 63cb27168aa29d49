// Offers the cards of a saved document to desktop search. Each indexed card remembers
// which document file it was last saved in (user-defaults key "card-url-" + card id),
// which is how a card link finds its document again.
#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace vantle {

class TarquelleDoc;

class SpotlightIndex {
public:
    struct Item {
        QString identifier;     // the card id, upper case
        QString domain;         // "oskavel.Vantle"
        QString text;           // the card's text
        QUrl documentURL;
    };

    static QString cardURLKey(const QString& cardId);   // "card-url-<id>"

    // Does nothing for a document never saved (no URL). Otherwise records each card's
    // document and hands one item per card (an empty list for no cards) to the index.
    // Failures are not reported: the document and its save are unaffected.
    static void indexCardsInSpotlight(const TarquelleDoc& document, const std::optional<QUrl>& fileURL);

    // The search provider installs itself here; until then items go nowhere.
    static void setIndexer(std::function<void(const QList<Item>&)> indexer);
};

} // namespace vantle
