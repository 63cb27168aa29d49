// The card list's side of the clipboard and of drags: copied cards go out as card
// records ("oskavel.vantle.card") with the cards' plain text beside them; what comes in
// (card records, rich text, plain text, pictures) becomes cards of a document with undo.
// Card records from outside are untrusted: their size is bounded before they are read,
// records of a newer card format are refused with a message, and their media names are
// reduced to safe names when they join the document. Main thread.
#pragma once

#include "app/model/CardCopy.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

class QMimeData;

namespace vantle {

class Card;
class TarquelleDoc;

class CardPasteboard {
public:
    using CardList = std::vector<std::shared_ptr<Card>>;

    // Card data larger than this is not read (a copy of cards with whole movies in them
    // stays well below it).
    static constexpr qsizetype maximumRecordBytes = qsizetype(1) << 30;

    // What reading card records gave: none (no card data), the records, or a message
    // saying why the data could not be used. Records of a newer card format, or too large
    // to read, are refused: nothing else of that clipboard or drag is used either, since
    // it would stand in for cards the user meant to add.
    struct Records {
        std::optional<CardCopy::List> records;
        QString error;   // set when card data was there but could not be used
        bool refused = false;
        bool hasCardData() const { return records.has_value() || !error.isEmpty(); }
    };
    static Records read(const QByteArray& data);
    static Records read(const QMimeData* data);

    // The drag and clipboard form of cards of `document`, in the order given.
    static QMimeData* mimeData(const TarquelleDoc& document, const CardList& cards);
    // Puts the cards on the system clipboard.
    static void copyCards(const TarquelleDoc& document, const CardList& cards);
    // Copies, then deletes the cards with one undo step that brings them all back.
    static void cutCards(TarquelleDoc& document, const CardList& cards);
    // The card's deep link, "vantle://card/" + its upper-case id, as the clipboard's only text.
    static QString deepLink(const QUuid& cardId);
    static void copyDeepLink(const Card& card);

    // Adds what `data` holds to the document in front of the last card of `selection`
    // (at the end without one), in one undo step: card records, else rich text, else
    // plain text (a card per paragraph) and a picture. Card data that does not read
    // leaves the other contents to paste. Returns false with `error` set, changing
    // nothing, when card data was refused, or did not read and nothing else was there.
    static bool paste(TarquelleDoc& document, const QMimeData* data, const CardList& selection, QString* error = nullptr);
    // The same with the system clipboard.
    static bool pasteFromClipboard(TarquelleDoc& document, const CardList& selection, QString* error = nullptr);
};

} // namespace vantle
