/*
 * Lends a widget's surface to a drawing function supplied by its owner, with smoothing already
 * switched on.
 */
#include "app/editor/window/PaintedLayer.h"

#include <QPainter>

namespace vantle {

PaintedLayer::PaintedLayer(Painter paint, QWidget* parent) : QWidget(parent), paint_(std::move(paint))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void PaintedLayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The function must not be empty: calling an empty std::function throws.
    paint_(painter);
}

} // namespace vantle
