// Copied cards on the clipboard or in a drag. Other instances of the application read
// the card records ("oskavel.vantle.card", a JSON array of CardCopy); every other
// application gets the cards' plain text. The data is made only when a reader asks.
#pragma once

#include "app/model/CardCopy.h"

#include <QByteArray>
#include <QMimeData>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

namespace vantle {

class CardCopies : public QMimeData {
    Q_OBJECT
public:
    static const QString cardTypeIdentifier;        // "oskavel.vantle.card"
    static const QString plainTextTypeIdentifier;   // "public.utf8-plain-text"
    static const QString cardMimeType;              // "application/x-oskavel-vantle-card"
    static const QString plainTextMimeType;         // "text/plain;charset=utf-8"

    explicit CardCopies(CardCopy::List cards);

    const CardCopy::List& cards() const { return cards_; }

    // The offered type identifiers, card records first. Replaceable for the rest of the
    // process; nothing in the application does so.
    static QStringList writableTypeIdentifiers();
    static void setWritableTypeIdentifiers(QStringList identifiers);

    // Answers a request for one type, calling `completion` before returning: the cards'
    // plain text, the JSON records, or for any other type neither data nor error.
    struct Progress {
        qint64 totalUnitCount = 1;
        qint64 completedUnitCount = 0;
    };
    using Completion = std::function<void(std::optional<QByteArray> data, std::exception_ptr error)>;
    Progress loadData(const QString& typeIdentifier, const Completion& completion) const;

    // The cards' markdown texts with one empty line between cards.
    QString plainText() const;

    // The card records on a clipboard or drag, or none when it holds none or they do not
    // all decode (the paste then goes on with the other contents).
    static std::optional<CardCopy::List> fromMimeData(const QMimeData* data);

    // QMimeData: the MIME forms of the offered types. Plain text is also offered as
    // "text/plain", the form X11 clients ask for.
    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    CardCopy::List cards_;
};

} // namespace vantle
