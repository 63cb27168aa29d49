/*
 * Draws a vertical loudness meter: a fixed scale with ticks, a bar for the momentary level with a
 * red part above the threshold, and three markers beside it. The scale is rendered once into a
 * picture and reused until size or pixel ratio changes, while the levels are read from the meter
 * at each paint. All vertical positions go through the same scale function, which maps a level to
 * a distance from the top of the drawing area. That geometry is computed apart from the painting,
 * in liveElements.
 */
#include "app/audio-ui/FullAudioMeter.h"

#include "app/audio-ui/LoudnessColors.h"
#include "app/audio-ui/MarkerDot.h"
#include "app/audio-ui/MeterRefresh.h"
#include "app/audio/engine/LUFSMeterable.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace vantle {

namespace {
constexpr double areaMaximumWidth = 60;
constexpr double bottomCaption = 20;
// Measured from the drawing area's left edge: the bar covers 26 to 41, and the markers are centred
// on 60, the right edge of a full-width area.
constexpr double barX = 26;
constexpr double barWidth = 15;
constexpr double markerX = 60;

QFont captionFont(const QWidget& widget)
{
    QFont font = widget.font();
    // A 10 point font gives 8; an 8 point font would give 6.4 and is held at 7.
    font.setPointSizeF(std::max(7.0, font.pointSizeF() * 0.8));
    return font;
}

// The short-term arrow: a small triangle pointing left, centred on `centre`.
void drawArrow(QPainter& painter, QPointF centre, const QColor& color)
{
    QPainterPath path;
    path.moveTo(centre + QPointF(-5, 0));
    path.lineTo(centre + QPointF(5, -5));
    path.lineTo(centre + QPointF(5, 5));
    path.closeSubpath();
    painter.fillPath(path, color);
}

// A 14-point circle at half size.
void drawDot(QPainter& painter, QPointF centre, const QColor& color) { MarkerDot::draw(painter, centre, 7, color); }
} // namespace

FullAudioMeter::FullAudioMeter(std::shared_ptr<const LUFSMeterable> meter, std::vector<float> ticks,
                               QColor labelColor, Scale scale, float threshold, QWidget* parent)
    : QWidget(parent), meter_(std::move(meter)), ticks_(std::move(ticks)), labelColor_(labelColor),
      scale_(std::move(scale)), threshold_(threshold), refresh_(new MeterRefresh(this, 1000 / 60))
{
    // The cached scale picture is opaque and covers the whole widget, so nothing below
    // needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setMaximumWidth(int(areaMaximumWidth) + 2 * padding);
}

FullAudioMeter* FullAudioMeter::standard(std::shared_ptr<const LUFSMeterable> meter, QWidget* parent)
{
    const QColor text = QApplication::palette().color(QPalette::WindowText);
    return new FullAudioMeter(std::move(meter), standardTicks(), text, &FullAudioMeter::standardScale, -23, parent);
}

const std::vector<float>& FullAudioMeter::standardTicks()
{
    // Contains -23, the threshold that standard passes, so that tick gets the highlighted label.
    static const std::vector<float> ticks = {0, -3, -6, -9, -18, -23, -27, -36, -45, -54};
    return ticks;
}

double FullAudioMeter::standardScale(const QSizeF& area, float level)
{
    const double height = area.height();
    // Linear from 0 at the top to -60 at the bottom: in an area 300 high, -23 lies 115 pixels
    // down. Levels above 0 give negative offsets, above the area.
    const double offset = height * double(level) / -60.0;
    if (std::isnan(offset)) return height - 1;
    // Levels of -60 and below, negative infinity included, stop one pixel above the bottom, the
    // same place a NaN level gets.
    return std::min(offset, height - 1);
}

FullAudioMeter::LiveElements FullAudioMeter::liveElements(const QSizeF& area, const Scale& scale, float threshold,
                                                          float momentary, float shortTerm, float maximumMomentary,
                                                          float maximumShortTerm)
{
    LiveElements live;
    const double h = area.height();
    // Passes a difference of levels to get a length, which needs a linear scale with 0 at the top.
    // At height 300, threshold -23 and momentary -13, the difference of -10 gives 50 pixels. A NaN
    // level fails the comparison and leaves no red part.
    if (threshold < momentary) live.redHeight = scale(area, threshold - momentary);
    const float lower = std::isnan(momentary) ? threshold : std::min(momentary, threshold);
    // The body stops at the threshold when the level is louder. In the same example it is 300 -
    // 115 = 185 high, which puts the bar's top at 300 - 185 - 50 = 65, just where the scale places
    // -13.
    live.bodyHeight = h - scale(area, lower);
    live.barTop = h - live.bodyHeight - live.redHeight;
    live.shortTermY = scale(area, shortTerm);
    live.maximumMomentaryY = scale(area, maximumMomentary);
    live.maximumShortTermY = scale(area, maximumShortTerm);
    return live;
}

// The cast drops any fraction towards zero, so -22.5 would read -22.
QString FullAudioMeter::tickLabel(float tick) { return QString::asprintf("%lld", static_cast<long long>(tick)); }

QColor FullAudioMeter::tickLabelColor(float tick) const
{
    // An exact comparison: a threshold that is not itself among the ticks highlights none.
    return tick == threshold_ ? LoudnessColors::yellow() : labelColor_;
}

QRectF FullAudioMeter::drawingArea() const
{
    QRectF inner = QRectF(rect()).adjusted(padding, padding, -padding, -padding - bottomCaption);
    if (inner.width() > areaMaximumWidth) {
        // Moving the left edge changes the width too, so the width is set after it. An inner
        // rectangle from 10 to 110 has its centre at 60 and becomes 30 to 90.
        inner.setLeft(inner.center().x() - areaMaximumWidth / 2);
        inner.setWidth(areaMaximumWidth);
    }
    // Keeps the scale's height - 1 from going negative in a very small widget.
    if (inner.height() < 1) inner.setHeight(1);
    return inner;
}

FullAudioMeter::LiveElements FullAudioMeter::currentLiveElements() const
{
    return liveElements(drawingArea().size(), scale_, threshold_, meter_->momentaryLoudness(),
                        meter_->shortTermLoudness(), meter_->maximumMomentaryLoudness(),
                        meter_->maximumShortTermLoudness());
}

void FullAudioMeter::resizeEvent(QResizeEvent* event)
{
    scalePicture_ = QPixmap();
    QWidget::resizeEvent(event);
}

void FullAudioMeter::paintScale(QPainter& painter, const QRectF& area) const
{
    const QFont caption = captionFont(*this);
    painter.setFont(caption);
    const double w = area.width();
    // A tick row: label (20 wide), gap, 5×1 mark, gap, 15 clear, gap, 5×1 mark, gap,
    // 15 clear, centred on the area's middle.
    const double rowWidth = 20 + 5 + 5 + 5 + 15 + 5 + 5 + 5 + 15;
    for (float tick : ticks_) {
        const double y = area.top() + scale_(area.size(), tick);
        // The row is 80 wide, so in an area of 60 it starts 10 left of the edge. Its marks then
        // cover 15 to 20 and 45 to 50, leaving the bar at 26 to 41 between them.
        const double x0 = area.left() + w / 2 - rowWidth / 2;
        painter.setPen(tickLabelColor(tick));
        // The rectangle reaches 10 further left than the label's place in the row, giving longer
        // numbers room while the right edge stays at 20.
        painter.drawText(QRectF(x0 - 10, y - 8, 30, 16), Qt::AlignRight | Qt::AlignVCenter, tickLabel(tick));
        painter.fillRect(QRectF(x0 + 25, y - 0.5, 5, 1), labelColor_);
        painter.fillRect(QRectF(x0 + 55, y - 0.5, 5, 1), labelColor_);
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRectF(area.left() + 33 - 20, area.top() + area.height() + 16 - 8, 40, 16), Qt::AlignCenter,
                     QStringLiteral("LUFS"));
}

void FullAudioMeter::paintEvent(QPaintEvent*)
{
    const QRectF area = drawingArea();
    const qreal ratio = devicePixelRatioF();
    // The ratio can change without a resize, for instance on a move to another screen, so the size
    // in device pixels is compared as well.
    if (scalePicture_.isNull() || scalePicture_.size() != size() * ratio) {
        scalePicture_ = QPixmap(size() * ratio);
        scalePicture_.setDevicePixelRatio(ratio);
        scalePicture_.fill(palette().color(QPalette::Window));
        QPainter scalePainter(&scalePicture_);
        scalePainter.setRenderHint(QPainter::Antialiasing);
        paintScale(scalePainter, area);
    }
    QPainter painter(this);
    // Must come first: the picture is opaque and also wipes the previous bar and markers.
    painter.drawPixmap(0, 0, scalePicture_);

    const LiveElements live = currentLiveElements();
    const double left = area.left() + barX;
    const double bottom = area.top() + area.height();
    painter.fillRect(QRectF(left, bottom - live.bodyHeight, barWidth, live.bodyHeight), labelColor_);
    if (live.redHeight > 0)
        painter.fillRect(QRectF(left, bottom - live.bodyHeight - live.redHeight, barWidth, live.redHeight),
                         LoudnessColors::red());
    // Switched on only after the bar, whose straight edges stay sharp, for the slanted and round
    // markers.
    painter.setRenderHint(QPainter::Antialiasing);
    const double x = area.left() + markerX;
    drawArrow(painter, {x, area.top() + live.shortTermY}, palette().color(QPalette::WindowText));
    drawDot(painter, {x, area.top() + live.maximumMomentaryY}, LoudnessColors::red());
    // Drawn last, so where both maxima coincide the orange dot covers the red one.
    drawDot(painter, {x, area.top() + live.maximumShortTermY}, LoudnessColors::orange());
}

} // namespace vantle
