// Small pictures of a document's media files (an image or a movie of its "Media"
// folder) for the views that list media. Each thumbnail is made once per document
// session, size and file, and kept as a PNG file in the temporary directory.
#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>

namespace vantle {

class FileWrapper;

class MediaThumbnails {
public:
    static const QStringList& imageExtensions();   // png, jpg, jpeg, tiff, webp, heic
    static const QStringList& movieExtensions();   // mov, mp4, m4v, webm

    // Shortest round-trip text with at least one decimal: 120 -> "120.0", 88.5 -> "88.5".
    static QString decimalText(double value);
    // "cached-<DOCUMENT UUID>-<w>x<h>-<filename>", always PNG data.
    static QString thumbnailFileName(const QUuid& document, QSizeF size, const QString& filename);
    // "cached-video-<DOCUMENT UUID>-<filename>": the movie, outside its package for the
    // time a thumbnail is made.
    static QString movieCopyFileName(const QUuid& document, const QString& filename);

    // The thumbnail of `filename` in `mediaFolder`: read from the cache in `cacheFolder`
    // (the temporary directory when empty), else made and cached. Nothing when no
    // thumbnail can be made; every failure is silent.
    static std::optional<QImage> loadThumbnail(const std::shared_ptr<FileWrapper>& mediaFolder, const QUuid& document,
                                               const QString& filename, QSizeF size, const QString& cacheFolder = {});

    // Exactly w x h pixels (truncated), the whole image drawn over the whole rectangle.
    static std::optional<QImage> resizedImage(const QImage& image, QSizeF size);
    // A picture of the movie at `path` fitting within `size`, or nothing.
    static std::optional<QImage> movieThumbnail(const QString& path, QSizeF size);
};

} // namespace vantle
