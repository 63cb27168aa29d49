// An image pasted into a card's text, read from what the clipboard offers: PNG bytes,
// else TIFF bytes (else any image Qt reads), stored as PNG whatever arrived, under the
// last path component of the image source of the pasted HTML when there is one, else
// "pasted-" and the date and time; the name is reduced to a safe file name with the
// ".png" extension. Outside input: any bytes give an image or none, never a crash.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

class QMimeData;

namespace vantle {

struct PastedImage {
    QString preferredName;
    QByteArray png;

    // None when the clipboard holds no image that decodes.
    static std::optional<PastedImage> read(const QMimeData& data, const QDateTime& now);
    static std::optional<PastedImage> fromBytes(const QByteArray& image, const QByteArray& html, const QDateTime& now);
    // The last path component of the first `img src="…"` in `html`; empty when none.
    static QString imageSourceName(const QByteArray& html);
};

} // namespace vantle
