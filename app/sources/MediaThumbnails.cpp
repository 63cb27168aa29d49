/*
 * Makes small pictures of images and movies and keeps them as PNG files whose names carry the
 * document, size and file name. loadThumbnail leads: it looks for the cached file, otherwise
 * decodes and stretches an image, or copies a movie out and takes one frame from it. Either way
 * the new picture is written to the cache and the result is read back from there, so a picture
 * that could not be stored is not returned. The methods hold no state between calls beyond those
 * files.
 */
#include "app/sources/MediaThumbnails.h"

#include "platform/core/FileWrapper.h"
#include "platform/core/Log.h"
#include "platform/media/MovieReader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace vantle {

namespace {

QString cacheFolderOr(const QString& folder) { return folder.isEmpty() ? QDir::tempPath() : folder; }

std::optional<QImage> readImage(const QString& path)
{
    // A cache file keeps the suffix of its media file, such as .jpg, while holding PNG data; the
    // reader's format detection looks at the content as well, so the name does not mislead it.
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    return image;
}

void writePng(const QImage& image, const QString& path)
{
    // Encoded in memory first: opening the file empties it, so an image that fails to encode must
    // not get that far.
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(png);   // a failed write is ignored
}

} // namespace

const QStringList& MediaThumbnails::imageExtensions()
{
    static const QStringList list{"png", "jpg", "jpeg", "tiff", "webp", "heic"};
    return list;
}

const QStringList& MediaThumbnails::movieExtensions()
{
    static const QStringList list{"mov", "mp4", "m4v", "webm"};
    return list;
}

QString MediaThumbnails::decimalText(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Infinity and NaN get no suffix, nor does text with an exponent, where ".0" would land behind
    // the exponent.
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

QString MediaThumbnails::thumbnailFileName(const QUuid& document, QSizeF size, const QString& filename)
{
    // A size of 120 by 88.5 and the file "a.jpg" end the name in "-120.0x88.5-a.jpg", so each size
    // has a cache file of its own.
    return QStringLiteral("cached-") + document.toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('-') +
           decimalText(size.width()) + QLatin1Char('x') + decimalText(size.height()) + QLatin1Char('-') + filename;
}

QString MediaThumbnails::movieCopyFileName(const QUuid& document, const QString& filename)
{
    return QStringLiteral("cached-video-") + document.toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('-') +
           filename;
}

std::optional<QImage> MediaThumbnails::resizedImage(const QImage& image, QSizeF size)
{
    // The fraction is cut off: 120.9 becomes 120, and 0.5 becomes 0, which is refused below.
    const int w = int(size.width());
    const int h = int(size.height());
    if (image.isNull() || w <= 0 || h <= 0) return std::nullopt;
    QImage bitmap(w, h, QImage::Format_ARGB32);
    if (bitmap.isNull()) return std::nullopt;
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    // Source mode copies colour and alpha as they are instead of blending them with the
    // transparent ground.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, w, h), image, QRectF(image.rect()));
    // Painting has to end before the bitmap is handed back, since the painter would otherwise
    // still be active on it at the return.
    painter.end();
    return bitmap;
}

std::optional<QImage> MediaThumbnails::movieThumbnail(const QString& path, QSizeF size)
{
    if (size.width() < 1 || size.height() < 1) return std::nullopt;
    try {
        const auto reader = MovieReader::open(path, false);
        if (!reader->info().hasVideo) return std::nullopt;
        // A little way in, past a fade from black, but never past a short clip's middle.
        const double at = std::min(1.0, reader->info().duration.value_or(0) / 2);
        const PixelBufferRef frame = reader->frameAt(at);
        if (!frame) return std::nullopt;
        QImage picture = frame->toImage();
        const AffineTransform& t = reader->info().preferredTransform;
        // The shift is left out because QImage::transformed fits the result around the turned
        // picture anyway; a quarter turn makes 1920x1080 into 1080x1920.
        if (!t.isIdentity()) picture = picture.transformed(QTransform(t.a, t.b, t.c, t.d, 0, 0));
        // Unlike resizedImage this keeps the proportions: 1920x1080 asked for at 160x160 gives
        // 160x90.
        return picture.scaled(size.toSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    } catch (const MovieError&) {
        return std::nullopt;
    }
}

std::optional<QImage> MediaThumbnails::loadThumbnail(const std::shared_ptr<FileWrapper>& mediaFolder,
                                                     const QUuid& document, const QString& filename, QSizeF size,
                                                     const QString& cacheFolder)
{
    // The name comes from the document and becomes part of a file name here.
    if (!FileWrapper::isSafeName(filename)) return std::nullopt;
    const QDir folder(cacheFolderOr(cacheFolder));
    const QString cachePath = folder.filePath(thumbnailFileName(document, size, filename));
    logLine(QStringLiteral("Cache location ") + QUrl::fromLocalFile(cachePath).toString());
    // A hit returns before the media folder is looked at, so that may be null here.
    if (auto cached = readImage(cachePath)) return cached;

    // Lower case to match the lists, so "Clip.MOV" counts as a movie.
    const QString extension = QFileInfo(filename).suffix().toLower();
    const auto child = mediaFolder && mediaFolder->isDirectory() ? mediaFolder->child(filename) : nullptr;
    if (imageExtensions().contains(extension) && child && child->isRegularFile()) {
        QImage image;
        if (image.loadFromData(child->pictureContents())) {
            logLine(QStringLiteral("Try caching ") + filename);
            if (const auto resized = resizedImage(image, size)) writePng(*resized, cachePath);
            // If this fails, the code falls through to the movie check, which turns every image
            // extension away, as the two lists share none.
            if (auto cached = readImage(cachePath)) return cached;
        }
    }

    if (!movieExtensions().contains(extension)) return std::nullopt;
    logLine(QStringLiteral("Copying video to temp dir"));
    const QString copyPath = folder.filePath(movieCopyFileName(document, filename));
    if (child) {
        try {
            // movieThumbnail opens its movie by path, so the contents are first written out as a
            // plain file.
            child->write(copyPath);
        } catch (const std::exception&) {
            // ignored: the thumbnail attempt below finds no file
        }
    }
    if (const auto picture = movieThumbnail(copyPath, size)) writePng(*picture, cachePath);
    // The reader is gone once movieThumbnail returns, and the copy is removed whether or not a
    // picture came of it.
    QFile::remove(copyPath);
    return readImage(cachePath);
}

} // namespace vantle
