#include "app/audio/views/StopProgressLabel.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vantle {

StopProgressLabel::StopProgressLabel(double progress, QWidget* parent) : QWidget(parent)
{
    setProgress(progress);
    setAccessibleName(tr("Time"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StopProgressLabel::setProgress(double progress)
{
    const double clamped = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
    if (clamped == progress_) return;
    progress_ = clamped;
    update();
}

void StopProgressLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height()) - 2.0;
    const QRectF ring((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    const QColor ink = palette().color(QPalette::WindowText);

    // The filled stop circle with its square.
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    const QRectF disc = ring.adjusted(side * 0.2, side * 0.2, -side * 0.2, -side * 0.2);
    painter.drawEllipse(disc);
    painter.setBrush(palette().color(QPalette::Window));
    const qreal square = disc.width() * 0.36;
    painter.drawRect(QRectF(disc.center().x() - square / 2, disc.center().y() - square / 2, square, square));

    // The ring: its track faint, the played part from twelve o'clock clockwise.
    QColor track = ink;
    track.setAlphaF(0.2);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(track, 2.0));
    painter.drawEllipse(ring);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(ring, 90 * 16, -int(std::lround(progress_ * 360.0 * 16.0)));
}

} // namespace vantle
