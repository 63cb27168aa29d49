#include "app/shell/views/MediaGlyph.h"

#include <QPainter>
#include <QPainterPath>

namespace vantle {

QPixmap MediaGlyph::pixmap(const QString& symbolName, int size, const QColor& color, qreal scale)
{
    QPixmap picture(QSize(size, size) * scale);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const qreal s = size;
    // A triangle pointing right (or left) over the given span.
    const auto triangle = [&](qreal from, qreal to) {
        QPainterPath path;
        path.moveTo(from, s * 0.2);
        path.lineTo(to, s * 0.5);
        path.lineTo(from, s * 0.8);
        path.closeSubpath();
        painter.drawPath(path);
    };
    if (symbolName == QLatin1String("play.fill")) {
        triangle(s * 0.25, s * 0.8);
    } else if (symbolName == QLatin1String("forward.end.fill")) {
        triangle(s * 0.2, s * 0.68);
        painter.drawRect(QRectF(s * 0.7, s * 0.2, s * 0.1, s * 0.6));
    } else if (symbolName == QLatin1String("backward.end.fill")) {
        triangle(s * 0.8, s * 0.32);
        painter.drawRect(QRectF(s * 0.2, s * 0.2, s * 0.1, s * 0.6));
    } else if (symbolName == QLatin1String("stop.fill") || symbolName == QLatin1String("square.fill")) {
        painter.drawRoundedRect(QRectF(s * 0.25, s * 0.25, s * 0.5, s * 0.5), s * 0.06, s * 0.06);
    }
    return picture;
}

} // namespace vantle
