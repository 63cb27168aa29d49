/*
 * Turns clipboard content into PNG bytes plus a file name. read picks the image data and hands it
 * to fromBytes, which decodes it, encodes it anew and settles the name with the help of
 * imageSourceName. A step that fails yields no image, while a missing source name only leads to
 * the dated one.
 */
#include "app/editor/cards/PastedImage.h"

#include "app/model/CardImport.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

namespace vantle {

namespace {

// A pasted picture larger than this is refused rather than decoded.
constexpr int maximumPixels = 100'000'000;

} // namespace

// Bytes that are not valid UTF-8, HTML without a match and an invalid URL give an empty name.
// Going through the URL's path drops a query and decodes escapes, so a source ending in
// "/a/my%20cat.jpg?w=2" gives "my cat.jpg".
QString PastedImage::imageSourceName(const QByteArray& html)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(html);
    if (decoder.hasError()) return {};
    static const QRegularExpression source(QStringLiteral("(?<=img src=\")[^\"]+"));
    const QRegularExpressionMatch match = source.match(text);
    if (!match.hasMatch()) return {};
    const QUrl url(match.captured(0));
    if (!url.isValid()) return {};
    return QFileInfo(url.path()).fileName();
}

std::optional<PastedImage> PastedImage::fromBytes(const QByteArray& image, const QByteArray& html,
                                                  const QDateTime& now)
{
    if (image.isEmpty()) return std::nullopt;
    QBuffer buffer;
    buffer.setData(image);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // The size is asked of the reader before the pixels are decoded. The product is taken in 64
    // bits because 50,000 by 50,000 is 2.5 billion, more than an int holds.
    if (size.isValid() && qint64(size.width()) * size.height() > maximumPixels) return std::nullopt;
    const QImage decoded = reader.read();
    if (decoded.isNull()) return std::nullopt;

    PastedImage pasted;
    QBuffer out(&pasted.png);
    out.open(QIODevice::WriteOnly);
    if (!decoded.save(&out, "PNG")) return std::nullopt;

    QString name = imageSourceName(html);
    if (name.isEmpty()) name = QStringLiteral("pasted-") + now.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    name = CardImport::safeMediaName(name);
    // The bytes are PNG now, whatever the source's name said.
    const QString suffix = QFileInfo(name).suffix();
    // Only a known picture extension is replaced: "photo.jpg" becomes "photo.png", while "v1.2"
    // becomes "v1.2.png" because "2" is no picture type. A bare ".jpg" is not cut to nothing but
    // becomes ".jpg.png".
    if (suffix.compare(QStringLiteral("png"), Qt::CaseInsensitive) != 0) {
        if (!suffix.isEmpty() && name.size() > suffix.size() + 1 &&
            QStringList{"jpg", "jpeg", "tiff", "tif", "webp", "heic", "gif", "bmp"}.contains(suffix.toLower()))
            name.chop(suffix.size() + 1);
        name += QStringLiteral(".png");
    }
    pasted.preferredName = CardImport::safeMediaName(name);
    return pasted;
}

std::optional<PastedImage> PastedImage::read(const QMimeData& data, const QDateTime& now)
{
    QByteArray image = data.data(QStringLiteral("image/png"));
    if (image.isEmpty()) image = data.data(QStringLiteral("image/tiff"));
    const QByteArray html = data.hasHtml() ? data.html().toUtf8() : QByteArray();
    if (!image.isEmpty()) return fromBytes(image, html, now);
    if (!data.hasImage()) return std::nullopt;
    const QImage other = qvariant_cast<QImage>(data.imageData());
    if (other.isNull()) return std::nullopt;
    // An image in another form is encoded first so that it takes the same path through fromBytes.
    // If nothing could be written, the array stays empty and fromBytes answers none.
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    other.save(&out, "PNG");
    return fromBytes(png, html, now);
}

} // namespace vantle
