/*
 * Draws round markers by copying pixmaps that are rendered once and kept in a cache.
 */
#include "app/audio-ui/MarkerDot.h"

#include <QHash>
#include <QPixmap>

#include <cmath>

namespace vantle {

void MarkerDot::draw(QPainter& painter, QPointF centre, double diameter, const QColor& color)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The two extra pixels leave a margin for the smoothed edge: diameter 9 at ratio 2 gives a
    // side of 20 around an 18 pixel disc.
    const int side = int(std::ceil(diameter * ratio)) + 2;
    const QString key = QStringLiteral("%1/%2/%3").arg(color.rgba()).arg(diameter).arg(ratio);
    static QHash<QString, QPixmap> cache;   // main thread only, a handful of entries
    auto found = cache.constFind(key);
    if (found == cache.constEnd()) {
        QPixmap dot(side, side);
        dot.fill(Qt::transparent);
        QPainter dotPainter(&dot);
        dotPainter.setRenderHint(QPainter::Antialiasing);
        dotPainter.setPen(Qt::NoPen);
        dotPainter.setBrush(color);
        const double d = diameter * ratio;
        dotPainter.drawEllipse(QRectF((side - d) / 2, (side - d) / 2, d, d));
        dotPainter.end();
        // Set only after drawing, so that the painter above worked in device pixels.
        dot.setDevicePixelRatio(ratio);
        found = cache.insert(key, dot);
    }
    // Back to the painter's units, 20 / 2 = 10 in that example.
    const double logical = side / ratio;
    painter.drawPixmap(QPointF(centre.x() - logical / 2, centre.y() - logical / 2), *found);
}

} // namespace vantle
