#include "app/editor/inspector/PictureConversion.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <cmath>

namespace vantle {

PictureConversion::Result PictureConversion::convert(const QByteArray& bytes)
{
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
    if (size.isValid()) {
        const double width = std::round(double(size.width()) * targetHeight / double(size.height()));
        if (width > maxConvertedWidth) return {Status::tooLarge, {}, 0, 0};
    }

    const QImage image = reader.read();
    if (image.isNull()) return {Status::unreadable, {}, 0, 0};
    if (image.width() <= maxWidth && image.height() <= maxHeight)
        return {Status::unchanged, {}, image.width(), image.height()};
    const double exact = double(image.width()) * targetHeight / double(image.height());
    const int width = std::max(1, int(std::round(exact)));
    if (width > maxConvertedWidth) return {Status::tooLarge, {}, 0, 0};
    const QImage scaled = image.convertToFormat(QImage::Format_ARGB32)
                              .scaled(width, targetHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull()) return {Status::failed, {}, 0, 0};
    QByteArray png;
    QBuffer target(&png);
    target.open(QIODevice::WriteOnly);
    QImageWriter writer(&target, "png");
    if (!writer.write(scaled) || png.isEmpty()) return {Status::failed, {}, 0, 0};
    return {Status::converted, png, scaled.width(), scaled.height()};
}

} // namespace vantle
