/*
 * Maps between a bound number and the height of a knob on a vertical track. A left press or drag
 * goes through drag() and valueAt() to the binding's setter, and the repaint asks the getter again
 * through knobCentreY(), so the fader holds no copy of the value. The markings follow a scale of
 * their own between two decibel limits and share just the track's height with the knob.
 */
#include "app/audio-ui/AudioFader.h"

#include "app/shell/Color.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vantle {

namespace {
constexpr double topPadding = 8;   // the markings' "dB" sits above the track
constexpr double knobWidth = 36;
constexpr double knobHeight = 16;
} // namespace

AudioFader::AudioFader(Binding value, bool hideMarkings, double maxValue, std::vector<int> ticks, double minDb,
                       double maxDb, QColor labelColor, QWidget* parent)
    : QWidget(parent), value_(std::move(value)), hideMarkings_(hideMarkings), maxValue_(maxValue),
      ticks_(std::move(ticks)), minDb_(minDb), maxDb_(maxDb), labelColor_(labelColor)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // The margin moves contentsRect() down. Painting and mouse handling both measure from its top,
    // so the knob and the pointer agree.
    setContentsMargins(0, int(topPadding), 0, 0);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(tr("Volume"));
}

double AudioFader::markFraction(double db, double minDb, double maxDb)
{
    // Equal limits would divide by zero, so the marks then fall to the bottom. With limits -60 and
    // 0, a mark at -15 gives 45 / 60 = 0.75.
    if (maxDb == minDb) return 0;
    // Linear in decibels: the ratio of the logarithms of the two gains.
    return std::clamp((db - minDb) / (maxDb - minDb), 0.0, 1.0);
}

double AudioFader::valueAt(double y, double height, double maxValue)
{
    if (height <= 0) return 0;
    // y grows downwards, so the top means the maximum: height 200, maximum 2 and y = 50 give 2 *
    // (1 - 0.25) = 1.5. A drag past either end stops at 0 or the maximum.
    return std::clamp(maxValue * (1 - y / height), 0.0, maxValue);
}

static double controlHeight(const QWidget& widget) { return widget.contentsRect().height(); }

double AudioFader::knobCentreY() const
{
    const double h = controlHeight(*this);
    const double value = value_.get ? value_.get() : 0;
    // The inverse of valueAt(): 1.5 of 2 on a height of 200 gives 50. Without a positive maximum
    // the knob rests at the bottom.
    return maxValue_ > 0 ? (1 - value / maxValue_) * h : h;
}

double AudioFader::markY(double db) const { return controlHeight(*this) * (1 - markFraction(db, minDb_, maxDb_)); }

QStringList AudioFader::markLabels() const
{
    QStringList labels{QStringLiteral("dB")};
    for (int tick : ticks_) labels << QString::number(tick);
    labels << QStringLiteral("♾️");
    return labels;
}

void AudioFader::drag(double y)
{
    // The repaint reads the number back, so a setter that alters it shows in the knob's place.
    if (value_.set) value_.set(valueAt(y, controlHeight(*this), maxValue_));
    update();
}

void AudioFader::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    drag(event->position().y() - contentsRect().top());
}

void AudioFader::mouseMoveEvent(QMouseEvent* event)
{
    // A move event carries no button of its own, so the held buttons are tested instead.
    if (!(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
    drag(event->position().y() - contentsRect().top());
}

void AudioFader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double top = contentsRect().top();
    const double h = controlHeight(*this);
    QFont caption = font();
    caption.setPointSizeF(std::max(7.0, font().pointSizeF() * 0.8));
    painter.setFont(caption);

    if (!hideMarkings_) {
        const QColor inherited = palette().color(QPalette::WindowText);
        // A mark: the label right-aligned in 20 points, then a 10×1 line after 2 points.
        auto mark = [&](const QString& label, double y, const QColor& color, bool line) {
            painter.setPen(color);
            painter.drawText(QRectF(0, y - 8, 20, 16), Qt::AlignRight | Qt::AlignVCenter, label);
            if (line) painter.fillRect(QRectF(22, y - 0.5, 10, 1), color);
        };
        mark(QStringLiteral("dB"), top + markY(maxDb_) - 15 + topPadding / 2, inherited, false);
        for (int tick : ticks_) mark(QString::number(tick), top + markY(tick), tickColor(tick), true);
        // The lower limit is the bottom of the track, so this mark stands for silence there.
        mark(QStringLiteral("♾️"), top + markY(minDb_), inherited, true);
    }

    const double left = trackLeft();
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(QRectF(left, top, trackAreaWidth, h), 10, 10);
    // At either end of the range half the knob reaches past the track, and the clip cuts that half
    // off. save() and restore() confine the clip to this part.
    painter.setClipPath(clip);
    const double centreX = left + trackAreaWidth / 2.0;
    QColor track(Qt::gray);
    track.setAlphaF(0.3f);
    painter.fillRect(QRectF(centreX - 2, top, 4, h), track);
    const QRectF knob(centreX - knobWidth / 2, top + knobCentreY() - knobHeight / 2, knobWidth, knobHeight);
    QPainterPath knobShape;
    knobShape.addRoundedRect(knob, 4, 4);
    painter.fillPath(knobShape, Color::brandPink());
    painter.setPen(QPen(Qt::black, 1.2));
    for (int i = -1; i <= 1; ++i) {
        const double y = knob.center().y() + i * 3.5;
        painter.drawLine(QPointF(knob.center().x() - 7, y), QPointF(knob.center().x() + 7, y));
    }
    painter.restore();
}

} // namespace vantle
