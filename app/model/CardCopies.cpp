/*
 * Offers copied cards through Qt's QMimeData in two forms, JSON records and plain text. formats()
 * turns the process-wide list of type identifiers into MIME types, hasFormat() looks in that
 * result, and retrieveData() maps a requested MIME type back to its identifier and has loadData()
 * make the bytes at that moment. Reading goes through fromMimeData(), which takes the records
 * straight from a CardCopies object of this process and otherwise parses the JSON.
 */
#include "app/model/CardCopies.h"

#include "app/model/Card.h"
#include "platform/core/Json.h"

namespace vantle {

const QString CardCopies::cardTypeIdentifier = QStringLiteral("oskavel.vantle.card");
const QString CardCopies::plainTextTypeIdentifier = QStringLiteral("public.utf8-plain-text");
const QString CardCopies::cardMimeType = QStringLiteral("application/x-oskavel-vantle-card");
const QString CardCopies::plainTextMimeType = QStringLiteral("text/plain;charset=utf-8");

namespace {
// One list for the whole process: replacing it also changes what objects already handed out offer,
// since formats() and retrieveData() look here on every call.
QStringList& writableIdentifiers()
{
    static QStringList identifiers{CardCopies::cardTypeIdentifier, CardCopies::plainTextTypeIdentifier};
    return identifiers;
}

const QString& plainMimeType()
{
    static const QString type = QStringLiteral("text/plain");
    return type;
}

QStringList mimeTypes(const QString& identifier)
{
    if (identifier == CardCopies::cardTypeIdentifier) return {CardCopies::cardMimeType};
    if (identifier == CardCopies::plainTextTypeIdentifier) return {CardCopies::plainTextMimeType, plainMimeType()};
    return {};
}

// Compares whole strings, so a plain text type with another charset spelling maps to nothing and
// retrieveData() answers it with an invalid value.
QString identifierForMimeType(const QString& mimeType)
{
    if (mimeType == CardCopies::cardMimeType) return CardCopies::cardTypeIdentifier;
    if (mimeType == CardCopies::plainTextMimeType || mimeType == plainMimeType())
        return CardCopies::plainTextTypeIdentifier;
    return {};
}
} // namespace

CardCopies::CardCopies(CardCopy::List cards) : cards_(std::move(cards)) {}

QStringList CardCopies::writableTypeIdentifiers() { return writableIdentifiers(); }

void CardCopies::setWritableTypeIdentifiers(QStringList identifiers) { writableIdentifiers() = std::move(identifiers); }

QString CardCopies::plainText() const
{
    QStringList texts;
    for (const auto& copy : cards_) texts.push_back(copy->card()->markdownText());
    return texts.join(QStringLiteral("\n\n"));
}

CardCopies::Progress CardCopies::loadData(const QString& typeIdentifier, const Completion& completion) const
{
    Progress progress;
    if (typeIdentifier == plainTextTypeIdentifier) {
        completion(plainText().toUtf8(), nullptr);
    } else if (typeIdentifier == cardTypeIdentifier) {
        std::optional<QByteArray> data;
        std::exception_ptr error;
        try {
            data = json::dump(CardCopy::toJson(cards_));
        } catch (...) {
            error = std::current_exception();
        }
        // The completion runs outside the try block, so an exception it throws itself is not
        // caught and reported through a second call.
        if (error) completion(std::nullopt, error);
        else completion(data, nullptr);
    } else {
        completion(std::nullopt, nullptr);
    }
    progress.completedUnitCount = 1;
    return progress;
}

std::optional<CardCopy::List> CardCopies::fromMimeData(const QMimeData* data)
{
    if (!data) return std::nullopt;
    if (const auto* copies = qobject_cast<const CardCopies*>(data)) {
        // In-process the media files go by their wrappers, never through their bytes.
        try {
            CardCopy::List records;
            // again() makes new card objects with new ids, so pasting the same clipboard twice
            // gives separate cards.
            for (const auto& copy : copies->cards()) records.push_back(copy->again());
            return records;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    if (!data->hasFormat(cardMimeType)) return std::nullopt;
    try {
        return CardCopy::listFromJson(json::parse(data->data(cardMimeType)));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QStringList CardCopies::formats() const
{
    QStringList result;
    for (const QString& identifier : writableIdentifiers()) result += mimeTypes(identifier);
    return result;
}

bool CardCopies::hasFormat(const QString& mimeType) const { return formats().contains(mimeType); }

QVariant CardCopies::retrieveData(const QString& mimeType, QMetaType type) const
{
    const QString identifier = identifierForMimeType(mimeType);
    // loadData() does not consult the offered list, so a type taken off that list has to be
    // refused here.
    if (identifier.isEmpty() || !writableIdentifiers().contains(identifier)) return {};
    QVariant result;
    // Capturing the result by reference works because loadData() calls back before it returns; a
    // failed encoding leaves the result invalid.
    loadData(identifier, [&](std::optional<QByteArray> data, std::exception_ptr) {
        if (data) result = *data;
    });
    if (result.isValid() && type.id() == QMetaType::QString) return QString::fromUtf8(result.toByteArray());
    return result;
}

} // namespace vantle
