/*
 * Draws a label's text on a filled rounded rectangle. The padding constants feed both the margins
 * and the size hint, so the two must stay in step; the fill is fetched through shapeFill() at each
 * paint, which lets a subclass supply another brush.
 */
#include "app/shell/views/Badge.h"

#include <QPainter>

namespace vantle {

namespace {
constexpr int kHorizontalPadding = 8;
constexpr int kVerticalPadding = 4;
constexpr qreal kCornerRadius = 4;
} // namespace

Badge::Badge(const QString& text, QBrush fill, QWidget* parent) : QLabel(text, parent), fill_(std::move(fill))
{
    setContentsMargins(kHorizontalPadding, kVerticalPadding, kHorizontalPadding, kVerticalPadding);
    setAlignment(Qt::AlignCenter);
    // The shape is as large as the padded text, however much room a layout offers.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Badge::setFill(QBrush fill)
{
    fill_ = std::move(fill);
    // A repaint is enough, since the size does not depend on the fill.
    update();
}

QSize Badge::sizeHint() const
{
    const QFontMetrics metrics(font());
    const QSize text(metrics.horizontalAdvance(this->text()), metrics.height());
    // Text measuring 30 by 16 gives 46 by 24.
    return text + QSize(2 * kHorizontalPadding, 2 * kVerticalPadding);
}

void Badge::paintEvent(QPaintEvent* event)
{
    {
        // The enclosing block ends this painter before QLabel paints, as a widget can have only
        // one active painter at a time. The text comes second so that it lies over the shape.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shapeFill());
        painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    }
    QLabel::paintEvent(event);
}

} // namespace vantle
