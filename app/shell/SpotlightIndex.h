// Offers the cards of a saved document to desktop search. Each card becomes one item of
// the card search index (title, text, a small picture), and each indexed card remembers
// which document file it was last saved in (user-defaults key "card-url-" + card id),
// which is how a card link finds its document again.
#pragma once

#include "platform/core/JsonFwd.h"

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace vantle {

class Card;
class FileWrapper;
class TarquelleDoc;

class SpotlightIndex {
public:
    // One card as desktop search knows it.
    struct Item {
        QString identifier;                         // the card id, upper case
        QString domainIdentifier;                   // "oskavel.Vantle"
        QString contentType;                        // "oskavel.vantle.card"
        QString title;                              // the slide title, else the card text
        std::optional<QString> contentDescription;  // the card text, when the title is the slide's
        QString textContent;                        // the card text
        std::optional<QByteArray> thumbnailData;    // encoded image

        Json toJson() const;
        static Item fromJson(const Json& json);     // throws CodingError
        friend bool operator==(const Item&, const Item&) = default;
    };

    static const QString domainIdentifier;   // "oskavel.Vantle"
    static const QString cardContentType;    // "oskavel.vantle.card"
    // 200 points wide, 200 / 1.7777 high.
    static QSizeF thumbnailSize();

    // The text a card id is known by in the index, the defaults and card links: the
    // UUID in upper case, without braces.
    static QString cardIdentifier(const QUuid& id);
    // A card id written in any letter case (with or without braces) in its indexed form;
    // other text is returned unchanged, so it matches nothing.
    static QString normalizedCardIdentifier(const QString& text);
    static QString cardURLKey(const QString& cardId);   // "card-url-<id>"

    // The item for one card of the document saved at `documentURL`, whose "Media" folder
    // is `media` (may be absent). Records the card's document under cardURLKey().
    static Item makeCardSearchableItem(const Card& card, const QUrl& documentURL, const FileWrapper* media);

    // Does nothing for a document never saved (no URL). Otherwise makes one item per card
    // in card order and hands them all to the shared card search index at once. Failures
    // are logged, never reported: the document and its save are unaffected.
    static void indexCardsInSpotlight(const TarquelleDoc& document, const std::optional<QUrl>& fileURL);
};

} // namespace vantle
