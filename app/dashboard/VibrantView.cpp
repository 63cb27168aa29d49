#include "app/dashboard/VibrantView.h"

#include "app/shell/HUDService.h"

#include <QPainter>
#include <QPainterPath>

namespace vantle {

VibrantView::VibrantView(HUDService& hudService, QWidget* parent)
    : QWidget(parent), alpha_(hudService.teleprompterOpacity.get())
{
    setAttribute(Qt::WA_NoSystemBackground);
    // Handed the new opacity before the service stores it.
    hudService.teleprompterOpacity.sink(this, [this](const double& opacity) { setAlpha(opacity); });
}

QColor VibrantView::baseColor() { return QColor(30, 30, 32); }

void VibrantView::setCornerRadius(qreal radius)
{
    cornerRadius_ = radius;
    update();
}

void VibrantView::setAlpha(double alpha)
{
    alpha_ = std::clamp(alpha, 0.0, 1.0);
    update();
}

void VibrantView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = baseColor();
    fill.setAlphaF(float(alpha_));
    // Source mode: the fill replaces whatever the translucent window held before, so
    // the background is exactly as opaque as the setting says.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (cornerRadius_ > 0) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
        painter.fillPath(path, fill);
    } else {
        painter.fillRect(rect(), fill);
    }
}

} // namespace vantle
