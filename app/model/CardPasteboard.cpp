#include "app/model/CardPasteboard.h"

#include "app/model/Card.h"
#include "app/model/CardCopies.h"
#include "app/model/Script.h"
#include "app/model/ScriptCardEdits.h"
#include "app/model/TarquelleDoc.h"
#include "platform/core/Json.h"
#include "platform/core/UndoManager.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace vantle {

namespace {
const QString& unreadableText()
{
    static const QString text = QStringLiteral("The copied cards could not be read.");
    return text;
}

// The newest card format this version reads; a record written by a later one may hold
// content a paste here would silently lose.
constexpr qint64 newestCardVersion = qint64(Card::Version::moveAllSlideContentIntoMarkdown);

bool isNewerFormat(const Json& element)
{
    const Json* card = element.is_object() ? json::find(element, "card") : nullptr;
    const Json* version = card && card->is_object() ? json::find(*card, "version") : nullptr;
    return version && version->is_number() && version->get<double>() > double(newestCardVersion);
}

// The clipboard and drag formats card records arrive in: ours, and the bare type name
// that other instances of the platform's copy may use.
const QStringList& cardFormats()
{
    static const QStringList formats{CardCopies::cardMimeType, CardCopies::cardTypeIdentifier};
    return formats;
}

// One undo step around an edit, when there is an undo manager.
struct UndoGroup {
    explicit UndoGroup(UndoManager* undo) : undo_(undo)
    {
        if (undo_) undo_->beginUndoGrouping();
    }
    ~UndoGroup()
    {
        if (undo_) undo_->endUndoGrouping();
    }
    UndoManager* undo_;
};
} // namespace

CardPasteboard::Records CardPasteboard::read(const QByteArray& data)
{
    Records result;
    if (data.size() > maximumRecordBytes) {
        result.error = QStringLiteral("The copied cards are too large to be added.");
        result.refused = true;
        return result;
    }
    try {
        const Json json = json::parse(data);
        if (json.is_array())
            for (const Json& element : json)
                if (isNewerFormat(element)) {
                    result.error = QStringLiteral(
                        "These cards were made by a newer version of the application and cannot be added here.");
                    result.refused = true;
                    return result;
                }
        result.records = CardCopy::listFromJson(json);
    } catch (const std::exception&) {
        result.error = unreadableText();
    }
    return result;
}

CardPasteboard::Records CardPasteboard::read(const QMimeData* data)
{
    if (!data) return {};
    if (const auto* copies = qobject_cast<const CardCopies*>(data)) {
        // Copied in this process: each card is copied again, so a paste never shares card
        // objects with the cards that were copied, while the media bytes stay shared
        // rather than going through their text form (a movie would take seconds and
        // gigabytes there).
        Records result;
        CardCopy::List records;
        try {
            for (const auto& copy : copies->cards())
                records.push_back(copy->again());
            result.records = std::move(records);
        } catch (const std::exception&) {
            result.error = unreadableText();
        }
        return result;
    }
    for (const QString& format : cardFormats())
        if (data->hasFormat(format)) return read(data->data(format));
    return {};
}

QMimeData* CardPasteboard::mimeData(const TarquelleDoc& document, const CardList& cards)
{
    return new CardCopies(CardCopy::copies(cards, document));
}

void CardPasteboard::copyCards(const TarquelleDoc& document, const CardList& cards)
{
    QGuiApplication::clipboard()->setMimeData(mimeData(document, cards));
}

void CardPasteboard::cutCards(TarquelleDoc& document, const CardList& cards)
{
    if (cards.empty()) return;
    copyCards(document, cards);
    ScriptCardEdits::deleteCards(*document.script(), cards, document.undoManager());
}

QString CardPasteboard::deepLink(const QUuid& cardId)
{
    return QStringLiteral("vantle://card/") + cardId.toString(QUuid::WithoutBraces).toUpper();
}

void CardPasteboard::copyDeepLink(const Card& card)
{
    // The clipboard then holds the link as its only content.
    auto* data = new QMimeData;
    data->setText(deepLink(card.id()));
    QGuiApplication::clipboard()->setMimeData(data);
}

bool CardPasteboard::paste(TarquelleDoc& document, const QMimeData* data, const CardList& selection, QString* error)
{
    if (!data) return true;
    const Records records = read(data);
    const bool otherContent = data->hasHtml() || data->hasText() || data->hasImage();
    if (records.refused || (!records.error.isEmpty() && !otherContent)) {
        if (error) *error = records.error;
        return false;
    }
    UndoGroup group(document.undoManager());
    if (records.records) {
        document.insertCards(*records.records, selection);
    } else if (!data->hasHtml() || !document.pasteRichText(data->html().toUtf8())) {
        if (data->hasText()) document.insertCards(data->text(), selection);
        if (data->hasImage()) document.pasteImage(qvariant_cast<QImage>(data->imageData()), selection);
    }
    return true;
}

bool CardPasteboard::pasteFromClipboard(TarquelleDoc& document, const CardList& selection, QString* error)
{
    return paste(document, QGuiApplication::clipboard()->mimeData(), selection, error);
}

} // namespace vantle
