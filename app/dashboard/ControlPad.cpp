#include "app/dashboard/ControlPad.h"

#include "app/shell/DashboardStyle.h"
#include "app/shell/views/EnvironmentValues.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace vantle {

namespace {

constexpr int labelPadding = 8;

} // namespace

ControlPad::ControlPad(QWidget* parent) : QAbstractButton(parent)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(int(style_.size));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The content is white on the pad's pattern, whatever the window around it styles,
    // the divider a faint white line.
    setStyleSheet(QStringLiteral("QLabel { color: white; background: transparent; }"
                                 "QFrame#padDivider { color: rgba(255, 255, 255, 90); }"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    symbolLabel_ = new QLabel(this);
    symbolLabel_->setAlignment(Qt::AlignCenter);
    row->addWidget(symbolLabel_);
    nameColumn_ = new QVBoxLayout;
    nameColumn_->setContentsMargins(0, labelPadding, 4, labelPadding);
    nameColumn_->setSpacing(0);
    nameColumn_->addStretch(1);
    nameColumn_->addStretch(1);
    row->addLayout(nameColumn_, 1);
    auto [divider, indicator] = DashboardPadPieces::menuIndicator(indicatorSymbolName_, this);
    divider_ = divider;
    divider_->setObjectName(QStringLiteral("padDivider"));
    indicatorSymbol_ = indicator;
    divider_->setContentsMargins(0, labelPadding, 0, labelPadding);
    row->addWidget(divider_);
    row->addWidget(indicatorSymbol_);
    divider_->hide();
    indicatorSymbol_->hide();
    showSymbol();
    showNameLabel();
    // The pad takes every press itself: the indicator area by its menu, the rest as a click.
    for (QWidget* child : findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ControlPad::setSymbol(const QString& symbolName)
{
    if (symbol_ == symbolName) return;
    symbol_ = symbolName;
    showSymbol();
}

void ControlPad::setCaption(const QString& caption)
{
    caption_ = caption;
    setAccessibleName(caption);
    showNameLabel();
}

void ControlPad::setTitle(const std::optional<QString>& title)
{
    if (title_ == title) return;
    title_ = title;
    showNameLabel();
}

void ControlPad::setPadStyle(ControlPadStyle style)
{
    style_ = style;
    setFixedHeight(int(style_.size));
    update();
}

void ControlPad::setPadOpacity(double opacity)
{
    if (opacity_ == opacity) return;
    opacity_ = opacity;
    // The whole pad, background and label alike, fades.
    if (opacity_ >= 1.0) {
        setGraphicsEffect(nullptr);
        return;
    }
    auto* faded = new QGraphicsOpacityEffect(this);
    faded->setOpacity(opacity_);
    setGraphicsEffect(faded);
}

void ControlPad::setMenu(QMenu* menu)
{
    menu_ = menu;
    divider_->setVisible(menu_ != nullptr);
    indicatorSymbol_->setVisible(menu_ != nullptr);
    updateGeometry();
}

void ControlPad::setIndicatorSymbol(const QString& symbolName)
{
    indicatorSymbolName_ = symbolName;
    indicatorSymbol_->setPixmap(DashboardPadPieces::symbol(symbolName, 12));
    indicatorSymbol_->setToolTip(symbolName);
}

int ControlPad::iconFrameWidth() const
{
    return EnvironmentValues::dashboardStyle(this) == DashboardStyle::compact ? 36 : 60;
}

void ControlPad::showSymbol()
{
    const bool compact = EnvironmentValues::dashboardStyle(this) == DashboardStyle::compact;
    symbolLabel_->setFixedWidth(iconFrameWidth());
    symbolLabel_->setPixmap(symbol_.isEmpty() ? QPixmap() : DashboardPadPieces::symbol(symbol_, compact ? 20 : 28));
}

void ControlPad::showNameLabel()
{
    delete captionLabel_;
    delete titleLabel_;
    auto [caption, title] = DashboardPadPieces::nameLabel(caption_, title_, this);
    captionLabel_ = caption;
    titleLabel_ = title;
    // Between the column's two stretches, so the lines sit centred in the pad.
    nameColumn_->insertWidget(1, captionLabel_);
    captionLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (titleLabel_) {
        nameColumn_->insertWidget(2, titleLabel_);
        titleLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

void ControlPad::showEvent(QShowEvent* event)
{
    QAbstractButton::showEvent(event);
    // The dashboard style comes from the container the pad has been placed in by now.
    showSymbol();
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
    style_.paint(painter, QRectF(rect()));
}

} // namespace vantle
