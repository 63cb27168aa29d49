#include "app/dashboard/ControlPadStyle.h"

#include <QPainter>
#include <QPainterPath>

namespace vantle {

namespace {

// A 6 x 6 tile of faint diagonal stripes on a dark ground; its edges meet seamlessly.
QPixmap makePattern()
{
    QImage tile(6, 6, QImage::Format_ARGB32_Premultiplied);
    tile.fill(QColor(38, 38, 42));
    for (int i = 0; i < 6; ++i) tile.setPixelColor(i, 5 - i, QColor(58, 58, 64));
    return QPixmap::fromImage(tile);
}

} // namespace

const QPixmap& ControlPadStyle::pattern()
{
    static const QPixmap tile = makePattern();
    return tile;
}

QColor ControlPadStyle::inactiveOutline()
{
    QColor colour(Qt::white);
    colour.setAlphaF(0.5);
    return colour;
}

QColor ControlPadStyle::highlightOutline() { return QColor(Qt::green); }

void ControlPadStyle::paint(QPainter& painter, const QRectF& rect) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The outline is stroked on the rectangle's edge: inset by half the line width so all
    // of it stays inside the pad.
    const QRectF shape = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(shape, cornerRadius, cornerRadius);
    painter.fillPath(path, QBrush(pattern()));
    QPen pen(outline, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
    painter.setPen(Qt::white);
}

} // namespace vantle
