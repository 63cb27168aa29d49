#include "app/dashboard/ControlPad.h"

#include "app/shell/DashboardStyle.h"
#include "app/shell/SystemSymbol.h"
#include "app/shell/views/EnvironmentValues.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace vantle {

namespace {

constexpr int labelPadding = 8;

void drawSymbol(QPainter& painter, const QString& symbolName, const QRect& frame, int side)
{
    const QIcon icon = SystemSymbol::icon(symbolName);
    const QRect square(frame.center().x() - side / 2, frame.center().y() - side / 2, side, side);
    if (!icon.isNull()) {
        icon.paint(&painter, square);
        return;
    }
    // No themed icon: a drawn stand-in keeps the pad readable (the drop-down indicator a
    // triangle pointing down, anything else a white disc).
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    const QRectF inner = QRectF(square).adjusted(side / 4.0, side / 4.0, -side / 4.0, -side / 4.0);
    if (symbolName.startsWith(QLatin1String("arrowtriangle.down"))) {
        const QPointF corners[] = {inner.topLeft(), inner.topRight(), QPointF(inner.center().x(), inner.bottom())};
        painter.drawPolygon(corners, 3);
    } else {
        painter.drawEllipse(inner);
    }
    painter.restore();
}

} // namespace

ControlPad::ControlPad(QWidget* parent) : QAbstractButton(parent)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(int(style_.size));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ControlPad::setSymbol(const QString& symbolName)
{
    if (symbol_ == symbolName) return;
    symbol_ = symbolName;
    update();
}

void ControlPad::setCaption(const QString& caption)
{
    caption_ = caption;
    setAccessibleName(caption);
    update();
}

void ControlPad::setTitle(const std::optional<QString>& title)
{
    title_ = title;
    update();
}

void ControlPad::setPadStyle(ControlPadStyle style)
{
    style_ = style;
    setFixedHeight(int(style_.size));
    update();
}

void ControlPad::setPadOpacity(double opacity)
{
    opacity_ = opacity;
    update();
}

void ControlPad::setMenu(QMenu* menu)
{
    menu_ = menu;
    update();
}

void ControlPad::setIndicatorSymbol(const QString& symbolName)
{
    indicatorSymbol_ = symbolName;
    update();
}

int ControlPad::iconFrameWidth() const
{
    return EnvironmentValues::dashboardStyle(this) == DashboardStyle::compact ? 36 : 60;
}

QRect ControlPad::indicatorRect() const
{
    if (!menu_) return {};
    return QRect(width() - indicatorWidth, 0, indicatorWidth, height());
}

QSize ControlPad::sizeHint() const
{
    return QSize(iconFrameWidth() + 120 + (menu_ ? indicatorWidth : 0), int(style_.size));
}

bool ControlPad::hitButton(const QPoint& pos) const
{
    return rect().contains(pos) && !indicatorRect().contains(pos);
}

void ControlPad::mousePressEvent(QMouseEvent* event)
{
    if (menu_ && event->button() == Qt::LeftButton && indicatorRect().contains(event->position().toPoint())) {
        menu_->popup(mapToGlobal(indicatorRect().bottomLeft()));
        event->accept();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void ControlPad::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    emit hoverChanged(true);
}

void ControlPad::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    emit hoverChanged(false);
}

void ControlPad::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(opacity_);
    style_.paint(painter, QRectF(rect()));

    const bool compact = EnvironmentValues::dashboardStyle(this) == DashboardStyle::compact;
    const int frame = iconFrameWidth();
    const QRect content = rect().adjusted(0, labelPadding, -(menu_ ? indicatorWidth : 0), -labelPadding);
    drawSymbol(painter, symbol_, QRect(content.left(), content.top(), frame, content.height()), compact ? 20 : 28);

    QRect text = content.adjusted(frame, 0, -4, 0);
    QFont first = font();
    first.setItalic(true);
    QFont second = font();
    second.setPointSizeF(font().pointSizeF() * 0.85);
    const int firstHeight = QFontMetrics(first).height();
    const int secondHeight = title_ ? QFontMetrics(second).height() : 0;
    int y = text.top() + (text.height() - firstHeight - secondHeight) / 2;
    painter.setFont(first);
    painter.drawText(QRect(text.left(), y, text.width(), firstHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(first).elidedText(caption_, Qt::ElideRight, text.width()));
    if (title_) {
        y += firstHeight;
        painter.setFont(second);
        painter.drawText(QRect(text.left(), y, text.width(), secondHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(second).elidedText(*title_, Qt::ElideRight, text.width()));
    }

    if (menu_) {
        const QRect indicator = indicatorRect();
        painter.setPen(QColor(255, 255, 255, 90));
        painter.drawLine(indicator.topLeft() + QPoint(0, 8), indicator.bottomLeft() - QPoint(0, 8));
        drawSymbol(painter, indicatorSymbol_, indicator, 12);
    }
}

} // namespace vantle
