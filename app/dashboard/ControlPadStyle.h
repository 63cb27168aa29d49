// The look every dashboard pad shares: a tiled pattern (repeated at its own size, never
// stretched) inside a rounded rectangle of radius 5 with a 1-point outline, white
// foreground, exactly `size` points high and as wide as the pad.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>

class QPainter;

namespace vantle {

struct ControlPadStyle {
    double size = 50;
    QColor outline = Qt::white;

    static constexpr double cornerRadius = 5;

    // Draws the background and the outline of a pad filling `rect` (whose height should
    // be `size`) and leaves the painter's pen white for the content.
    void paint(QPainter& painter, const QRectF& rect) const;

    // The seamless tile behind every pad.
    static const QPixmap& pattern();
    // The outline of an inactive pad: white at half opacity.
    static QColor inactiveOutline();
    // The outline of a pad a drag hovers over.
    static QColor highlightOutline();
};

} // namespace vantle
