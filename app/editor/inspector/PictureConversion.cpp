#include "app/editor/inspector/PictureConversion.h"

#include "app/editor/inspector/HeifPicture.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <cmath>

namespace vantle {

namespace {

using Result = PictureConversion::Result;
using Status = PictureConversion::Status;

// Whether a picture of `size` would be redrawn wider than a conversion makes.
bool tooWide(QSize size)
{
    if (!size.isValid()) return false;
    const double width = std::round(double(size.width()) * PictureConversion::targetHeight / double(size.height()));
    return width > PictureConversion::maxConvertedWidth;
}

// `image` as PNG, redrawn at the target height when it is larger than a slide.
Result encoded(const QImage& image)
{
    QImage fitted = image.convertToFormat(QImage::Format_ARGB32);
    if (image.width() > PictureConversion::maxWidth || image.height() > PictureConversion::maxHeight) {
        const double exact = double(image.width()) * PictureConversion::targetHeight / double(image.height());
        const int width = std::max(1, int(std::round(exact)));
        if (width > PictureConversion::maxConvertedWidth) return {Status::tooLarge, {}, 0, 0};
        fitted = fitted.scaled(width, PictureConversion::targetHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (fitted.isNull()) return {Status::failed, {}, 0, 0};
    QByteArray png;
    QBuffer target(&png);
    target.open(QIODevice::WriteOnly);
    QImageWriter writer(&target, "png");
    if (!writer.write(fitted) || png.isEmpty()) return {Status::failed, {}, 0, 0};
    return {Status::converted, png, fitted.width(), fitted.height()};
}

// A HEIF picture is always stored as PNG, whatever its size: the program's other
// readers of pictures (slides, thumbnails) have no HEIF reader.
Result convertHeif(const QByteArray& bytes)
{
    const HeifPicture picture(bytes);
    if (!picture.isValid()) return {Status::unreadable, {}, 0, 0};
    const QSize size = picture.size();
    if (tooWide(size)) return {Status::tooLarge, {}, 0, 0};
    // Bounded like Qt's own readers, so that a forged header cannot exhaust memory.
    if (qint64(size.width()) * size.height() * 4 > qint64(QImageReader::allocationLimit()) * 1024 * 1024)
        return {Status::tooLarge, {}, 0, 0};
    const QImage image = picture.read();
    if (image.isNull()) return {Status::unreadable, {}, 0, 0};
    return encoded(image);
}

} // namespace

PictureConversion::Result PictureConversion::convert(const QByteArray& bytes)
{
    if (HeifPicture::recognises(bytes)) return convertHeif(bytes);

    QBuffer source;
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    QImageReader reader(&source);
    reader.setAutoTransform(true);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) return {Status::unreadable, {}, 0, 0};

    QSize size = reader.size();
    if (size.isValid() && (reader.transformation() & QImageIOHandler::TransformationRotate90)) size.transpose();
    if (size.isValid() && size.width() <= maxWidth && size.height() <= maxHeight) {
        // Decoded all the same, so that a file whose header is fine but whose data is broken fails here.
        if (reader.read().isNull()) return {Status::unreadable, {}, 0, 0};
        return {Status::unchanged, {}, size.width(), size.height()};
    }
    if (tooWide(size)) return {Status::tooLarge, {}, 0, 0};

    const QImage image = reader.read();
    if (image.isNull()) return {Status::unreadable, {}, 0, 0};
    if (image.width() <= maxWidth && image.height() <= maxHeight)
        return {Status::unchanged, {}, image.width(), image.height()};
    return encoded(image);
}

} // namespace vantle
