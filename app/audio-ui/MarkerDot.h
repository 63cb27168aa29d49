// The small round markers of the loudness views (the maxima), drawn once per colour,
// size and pixel ratio and then only copied: the meters draw dozens a frame.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPointF>

namespace vantle {

struct MarkerDot {
    // A dot of `diameter` centred on `centre`.
    static void draw(QPainter& painter, QPointF centre, double diameter, const QColor& color);
};

} // namespace vantle
