// The picture a file manager shows for a script document. When the first card has a
// slide, it is that slide as the program draws it, on a black 16:9 face across the
// picture; otherwise every card's text in small monospaced type, cut off where it no
// longer fits. A badge in the lower right tells a package from an older single file.
// Reads the document only and keeps no state. Main thread, where the slide's snapshot is
// taken from the model.
#pragma once

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>

class QPainter;

namespace vantle {

class TarquelleDoc;

class ThumbnailProvider {
public:
    static constexpr double textInset = 8;
    static constexpr double badgeSize = 32;
    static constexpr double faceAspectRatio = 16.0 / 9.0;

    // The picture of the document at `path`, `maximumSize` large, on a transparent ground;
    // none when the document cannot be read or does not decode, or the size is empty.
    static std::optional<QImage> drawThumbnail(const QString& path, QSize maximumSize);
    // The same for a document already read; `package` picks the badge.
    static QImage drawThumbnail(const TarquelleDoc& doc, bool package, QSize maximumSize);

    // Where the parts go in a picture of `size` (top-left origin).
    static QRectF textRect(QSize size);
    static QRectF badgeRect(QSize size);
    static QRectF faceRect(QSize size);
    // Every card's text, in order, a blank line between two.
    static QString joinedText(const TarquelleDoc& doc);
    static QFont textFont();

private:
    static void drawBadge(QPainter& painter, const QRectF& rect, bool package);
};

} // namespace vantle
