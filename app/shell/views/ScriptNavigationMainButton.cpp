/*
 * Paints a rounded pink pad around one content widget and fades a white highlight over it on
 * hover. Pointer enter and leave call fadeTo, whose animation writes animationOpacity_ step by
 * step and asks for a repaint, and paintEvent reads that value.
 */
#include "app/shell/views/ScriptNavigationMainButton.h"

#include "app/shell/Color.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace vantle {

ScriptNavigationMainButton::ScriptNavigationMainButton(QWidget* parent)
    : QAbstractButton(parent), layout_(new QHBoxLayout(this)), fade_(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("main"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    // 8 above and below, the default padding at the sides.
    layout_->setContentsMargins(12, 8, 12, 8);
    fade_->setDuration(250);
    fade_->setEasingCurve(QEasingCurve::InOutQuad);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        animationOpacity_ = value.toReal();
        update();
    });
}

void ScriptNavigationMainButton::setContent(QWidget* content)
{
    // The old widget goes before the new one is adopted, and its layout drops the entry by itself.
    // Pass a different widget from the one held, or null to leave the button empty.
    delete content_;
    content_ = content;
    if (!content) return;
    content->setParent(this);
    layout_->addWidget(content);
    // A child added to a parent already on screen stays hidden until shown.
    content->show();
    updateGeometry();
}

QSize ScriptNavigationMainButton::sizeHint() const { return layout_->sizeHint(); }

QSize ScriptNavigationMainButton::minimumSizeHint() const { return layout_->minimumSize(); }

void ScriptNavigationMainButton::enterEvent(QEnterEvent* event)
{
    fadeTo(hoverOpacity);
    QAbstractButton::enterEvent(event);
}

void ScriptNavigationMainButton::leaveEvent(QEvent* event)
{
    fadeTo(0);
    QAbstractButton::leaveEvent(event);
}

void ScriptNavigationMainButton::fadeTo(qreal opacity)
{
    target_ = opacity;
    fade_->stop();
    // Starting from the current opacity lets a fade turn round without a jump: leaving at 0.12
    // runs from 0.12 to 0.
    fade_->setStartValue(animationOpacity_);
    fade_->setEndValue(opacity);
    fade_->start();
}

void ScriptNavigationMainButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(bounds, CornerRadius, CornerRadius);
    painter.setClipPath(shape);
    painter.fillPath(shape, Color::brandPink());
    if (animationOpacity_ <= 0) return;
    // A white band across the button, faint at both ends.
    QLinearGradient band(bounds.topLeft(), bounds.topRight());
    const qreal stops[] = {0, 0.5, 0.8, 0.5, 0};
    // The five stops sit at 0, 0.25, 0.5, 0.75 and 1; at full hover the centre's alpha is 0.8 ×
    // 0.3 = 0.24.
    for (int i = 0; i < 5; ++i) band.setColorAt(i / 4.0, QColor::fromRgbF(1, 1, 1, float(stops[i])));
    painter.setOpacity(animationOpacity_);
    painter.fillPath(shape, band);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawPath(shape);
}

} // namespace vantle
