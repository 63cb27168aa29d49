/*
 * Draws the pictures for the keys and encodes them as PNG data URLs. Symbols and tool pictures are
 * painted in code, so no image files are needed. buildIcon() lays a speaker symbol over an
 * application's icon, and builtInToolImage() hands out tool pictures, each drawn once and then
 * kept. Both end in dataURL().
 */
#include "streamdeck-plugin/KeyImage.h"

#include <QBuffer>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace vantle {

namespace {

constexpr int symbolSize = 32;

// The speaker body, and with `waves` arcs of sound in front of it.
QImage speaker(int waves)
{
    QImage image(symbolSize, symbolSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath body;
    body.moveTo(3, 12);
    body.lineTo(9, 12);
    body.lineTo(16, 5);
    body.lineTo(16, 27);
    body.lineTo(9, 20);
    body.lineTo(3, 20);
    body.closeSubpath();
    painter.fillPath(body, Qt::white);
    painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < waves; ++i) {
        // The radii are 5, 9.5 and 14. The widest arc, with half of its 2.2 pen, reaches x = 16 +
        // 14 + 1.1 = 31.1, just inside the 32-pixel image.
        const qreal r = 5 + 4.5 * i;
        // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock, so
        // this arc runs from -50 to +50 degrees and opens to the right.
        painter.drawArc(QRectF(16 - r, 16 - r, 2 * r, 2 * r), -50 * 16, 100 * 16);
    }
    return image;
}

QImage toolPicture(const QString& command)
{
    QImage image(KeyImage::size, KeyImage::size, QImage::Format_ARGB32);
    image.fill(QColor(28, 28, 30));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (command == QLatin1String("erase-tool")) {
        // With the origin moved to the centre of the 72-pixel key, the rotation turns the eraser
        // about its own middle.
        painter.translate(36, 36);
        painter.rotate(-35);
        painter.setBrush(QColor(236, 112, 150));
        painter.setPen(QPen(Qt::white, 2));
        painter.drawRoundedRect(QRectF(-22, -11, 44, 22), 4, 4);
        painter.drawLine(QPointF(-6, -11), QPointF(-6, 11));
    } else if (command == QLatin1String("lasso-tool")) {
        painter.setPen(QPen(Qt::white, 3, Qt::DashLine, Qt::RoundCap));
        painter.drawEllipse(QRectF(12, 14, 48, 34));
        painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(24, 46), QPointF(20, 60));
    } else {
        // This branch draws the laser pointer, and would draw it for an unknown command too;
        // builtInToolImage() lets only its three tools through.
        QRadialGradient glow(QPointF(36, 36), 24);
        glow.setColorAt(0, QColor(255, 60, 60));
        glow.setColorAt(0.35, QColor(255, 40, 40, 200));
        glow.setColorAt(1, QColor(255, 0, 0, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(QPointF(36, 36), 24, 24);
    }
    return image;
}

} // namespace

QString KeyImage::dataURLPrefix()
{
    return QStringLiteral("data:image/png;base64,");
}

std::optional<QImage> KeyImage::symbol(const QString& symbolName)
{
    if (symbolName == QLatin1String("speaker.fill")) return speaker(0);
    if (symbolName == QLatin1String("speaker.3.fill")) return speaker(3);
    return std::nullopt;
}

QString KeyImage::dataURL(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return dataURLPrefix() + QString::fromLatin1(png.toBase64());
}

std::optional<QString> KeyImage::buildIcon(const QImage& base, const QString& symbolName)
{
    if (base.isNull()) return std::nullopt;
    const auto overlay = symbol(symbolName);
    if (!overlay) return std::nullopt;
    QImage key(size, size, QImage::Format_ARGB32);
    key.fill(Qt::transparent);
    QPainter painter(&key);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The base keeps its own size and sits at the origin; what lies beyond the key is cut.
    painter.drawImage(QPointF(0, size - base.height()), base);
    // A symbol point p lands on 0.7 * (p + (0, 70)) measured from the key's bottom edge,
    // which puts the symbol in the top-left corner.
    const qreal scale = 0.7;
    // For a 32-pixel symbol this is 72 - 0.7 * 102 = 0.6, so the scaled symbol, 22.4 high, covers
    // y from 0.6 to 23. The shift must come before the scaling, or it would be scaled as well.
    painter.translate(0, size - scale * (70 + overlay->height()));
    painter.scale(scale, scale);
    painter.drawImage(QPointF(0, 0), *overlay);
    // Painting has to be finished before the image is read for encoding.
    painter.end();
    return dataURL(key);
}

std::optional<QString> KeyImage::builtInToolImage(const QString& command)
{
    static const QStringList tools{QStringLiteral("erase-tool"), QStringLiteral("lasso-tool"),
                                   QStringLiteral("laser-pointer")};
    if (!tools.contains(command)) return std::nullopt;
    // Kept for the life of the process, so drawing and PNG encoding happen once for each tool.
    static QHash<QString, QString> made;
    auto it = made.find(command);
    if (it == made.end()) it = made.insert(command, dataURL(toolPicture(command)));
    return *it;
}

} // namespace vantle
