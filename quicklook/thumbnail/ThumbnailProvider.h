// The picture a file manager shows for a script document: every card's text in small
// monospaced type inside a margin of 8 units, cut off where it no longer fits, and a
// badge in the lower right that tells a package from an older single file. Reads the
// document only and keeps no state: each picture is drawn on its own.
#pragma once

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <limits>
#include <optional>

class QPainter;

namespace vantle {

class TarquelleDoc;

class ThumbnailProvider {
public:
    static constexpr double textInset = 8;
    static constexpr double badgeSize = 32;
    // The largest "Script.json" (or single file) a thumbnail is drawn from, in bytes.
    static constexpr qint64 scriptLimit = 64 * 1024 * 1024;

    // The picture of the document at `path`, `maximumSize` large, on a transparent ground;
    // none when the document cannot be read or does not decode, or the size is empty.
    static std::optional<QImage> drawThumbnail(const QString& path, QSize maximumSize);
    // The same for a document already read; `package` picks the badge.
    static QImage drawThumbnail(const TarquelleDoc& doc, bool package, QSize maximumSize);

    // Where the parts go in a picture of `size` (top-left origin).
    static QRectF textRect(QSize size);
    static QRectF badgeRect(QSize size);
    // Every card's text, in order, a blank line between two, cut after `limit` characters.
    static QString joinedText(const TarquelleDoc& doc, qsizetype limit = std::numeric_limits<qsizetype>::max());
    // More characters than the text rectangle of a picture of `size` can show: a line
    // broken anywhere holds no more than its width in the narrowest glyphs, and the
    // rectangle no more lines than its height in line spacings.
    static qsizetype visibleCharacters(QSize size);
    static QFont textFont();

private:
    static void drawBadge(QPainter& painter, const QRectF& rect, bool package);
};

} // namespace vantle
