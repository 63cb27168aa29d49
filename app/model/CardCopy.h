// One copied card as it travels on the pasteboard or in a drag: a separate copy of the
// card (with an id of its own) and every media file it names, so that a paste into any
// document recreates the card with its pictures and movies. Within the process the files
// travel as the source document's file wrappers, whose bytes stay where they are until a
// save copies them; only the JSON form for other instances holds their bytes.
#pragma once

#include "platform/core/JsonFwd.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <map>
#include <memory>
#include <vector>

namespace vantle {

class Card;
class FileWrapper;
class TarquelleDoc;

class CardCopy {
public:
    using List = std::vector<std::shared_ptr<CardCopy>>;
    using Media = std::map<QString, std::shared_ptr<FileWrapper>>;
    // Media files made from bytes, keyed by name.
    static Media mediaOf(const std::map<QString, QByteArray>& bytes);

    CardCopy(QUuid originalID, std::shared_ptr<Card> card, Media media);

    // The id of the card in the document it was copied from.
    QUuid originalID() const { return originalID_; }
    // A complete copy; its id differs from originalID().
    const std::shared_ptr<Card>& card() const { return card_; }
    // File name in the source "Media" folder -> the file (a copy of the source's wrapper).
    const Media& media() const { return media_; }

    // The record again with a card object of its own (the media files stay shared), so
    // that a paste never shares card objects with the cards that were copied. Throws
    // what copying the card throws.
    std::shared_ptr<CardCopy> again() const;

    Json toJson() const;
    // Throws CodingError unless "originalID", "card" and "media" all read.
    static std::shared_ptr<CardCopy> fromJson(const Json& json);

    // The JSON array form of a list of records, and its reading: one bad element makes
    // the whole list unusable (CodingError), so no partial paste happens.
    static Json toJson(const List& copies);
    static List listFromJson(const Json& json);

    // Records for live cards of a document, in card order: each card copied through JSON
    // with a fresh id, with the media files it names that the document holds. A card that
    // does not survive the copy is left out.
    static List copies(const std::vector<std::shared_ptr<Card>>& cards, const TarquelleDoc& document);

private:
    QUuid originalID_;
    std::shared_ptr<Card> card_;
    Media media_;
};

} // namespace vantle
