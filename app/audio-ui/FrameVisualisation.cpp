/*
 * Paints the recording's frames as a row of bars and turns clicks and drags on them into marks and
 * movie positions. Frames and player come from the calibration run, while the marks live in its
 * delta object, whose change signal triggers the repaint. A press is only remembered; movement
 * past a threshold makes it a drag handled by dragMark, otherwise the release ends in tapMark.
 * Both pass a frame to mark and its time to the seek callback.
 */
#include "app/audio-ui/FrameVisualisation.h"

#include "app/shell/DelayCalculator.h"
#include "app/shell/views/SizeModifier.h"
#include "platform/core/Log.h"
#include "platform/media/MoviePlayer.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vantle {

namespace {

constexpr int kSpacing = 1;

// Frames carry no identity of their own here, so a mark belongs to the frame with the same time
// and energy.
bool isMark(const std::optional<DelayCalculatorFrameInfo>& mark, const DelayCalculatorFrameInfo& frame)
{
    return mark && mark->time == frame.time && mark->energy == frame.energy;
}

} // namespace

FrameVisualisation::FrameVisualisation(std::shared_ptr<DelayCalculator> delayCalculator, Seek seek, QWidget* parent)
    : QWidget(parent), delayCalculator_(std::move(delayCalculator)), delta_(delayCalculator_->delta()), seek_(std::move(seek)),
      widthLabel_(new QLabel(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(widthLabel_, 0, Qt::AlignHCenter);
    // Leaves room below the label for the strip, which is painted directly and is no child widget;
    // stripRect takes the same number of pixels from the bottom.
    column->addSpacing(barHeight);
    showWidth();
    // The strip spans this widget's width: its measured width is the timeline's.
    SizeModifier::apply(this, [this](const QSizeF& size) {
        timelineWidth_ = size.width();
        showWidth();
    });
    // Marking therefore needs no update call of its own.
    connect(delta_.get(), &ObservableObject::changed, this, qOverload<>(&QWidget::update));
}

QColor FrameVisualisation::markColor(const DelayCalculatorFrameInfo& frame, const DelayCalculatorDelta& delta)
{
    const bool audio = isMark(delta.audio.get(), frame);
    const bool video = isMark(delta.video.get(), frame);
    if (audio && video) return QColor(255, 149, 0);
    if (audio) return QColor(255, 59, 48);
    if (video) return QColor(255, 204, 0);
    QColor white(Qt::white);
    white.setAlphaF(0.5);
    return white;
}

int FrameVisualisation::frameCount() const
{
    const auto& frames = delayCalculator_->frames.get();
    return frames ? int(frames->size()) : 0;
}

QRect FrameVisualisation::stripRect() const
{
    return QRect(0, height() - barHeight, width(), barHeight);
}

QRectF FrameVisualisation::barRect(int index) const
{
    const QRect strip = stripRect();
    const int count = frameCount();
    if (count <= 0) return {};
    // The gaps are taken off before dividing: 100 frames in 299 pixels leave 200 for bars, so each
    // is 2 wide and bar 10 starts at 30. More gaps than pixels would give a negative width, hence
    // the floor of 0.
    const double barWidth = std::max(0.0, (strip.width() - double(kSpacing) * (count - 1)) / count);
    return QRectF(strip.x() + index * (barWidth + kSpacing), strip.y(), barWidth, strip.height());
}

std::optional<int> FrameVisualisation::barAt(QPoint point) const
{
    if (!stripRect().contains(point)) return std::nullopt;
    for (int i = 0; i < frameCount(); ++i)
        if (barRect(i).contains(point)) return i;
    return std::nullopt;
}

QSize FrameVisualisation::sizeHint() const
{
    // Asks for 6 pixels a frame but at least 100: 50 frames give 300, 10 frames give 100.
    return QSize(std::max(100, frameCount() * 6), widthLabel_->sizeHint().height() + barHeight);
}

QSize FrameVisualisation::minimumSizeHint() const { return QSize(10, widthLabel_->sizeHint().height() + barHeight); }

void FrameVisualisation::paintEvent(QPaintEvent*)
{
    const auto& frames = delayCalculator_->frames.get();
    if (!frames) return;
    QPainter painter(this);
    // A dark ground, so the half-transparent white of unmarked bars shows on any theme.
    painter.fillRect(stripRect(), QColor(38, 38, 38));
    for (int i = 0; i < int(frames->size()); ++i) {
        const auto& frame = (*frames)[std::size_t(i)];
        const QRectF bar = barRect(i);
        painter.fillRect(bar, markColor(frame, *delta_));
        // The black bar grows about its centre with the frame's loudness.
        const QRectF inner = bar.adjusted(1, 1, -1, -1);
        // Full height is reached at an energy of 0.5. An energy of 0.25 gives a scale of 0.5, so
        // the 42 pixels inside the border hold a black bar 21 high.
        const double scale = std::min(2.0 * frame.energy, 1.0);
        const double innerHeight = inner.height() * std::max(0.0, scale);
        QColor black(Qt::black);
        black.setAlphaF(0.7);
        painter.fillRect(QRectF(inner.x(), inner.center().y() - innerHeight / 2, inner.width(), innerHeight), black);
    }
}

void FrameVisualisation::showWidth()
{
    widthLabel_->setText(QStringLiteral("Width of timeline %1").arg(timelineWidth_, 0, 'f', 6));
}

void FrameVisualisation::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressedAt_ = event->position().toPoint();
    dragging_ = false;
}

void FrameVisualisation::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressedAt_) return;
    const QPoint at = event->position().toPoint();
    // Distance is horizontal plus vertical, so 6 across and 4 down already make a drag. Once it
    // has begun, moving back near the start does not end it.
    if (!dragging_ && (at - *pressedAt_).manhattanLength() < dragMinimumDistance) return;
    dragging_ = true;
    dragMark(at);
}

void FrameVisualisation::mouseReleaseEvent(QMouseEvent* event)
{
    if (!pressedAt_) return QWidget::mouseReleaseEvent(event);
    const QPoint pressed = *pressedAt_;
    pressedAt_.reset();
    if (dragging_) {
        dragging_ = false;
        return;
    }
    // The place of the press counts, not that of the release, which may be a few pixels away.
    if (const auto bar = barAt(pressed)) tapMark(*bar);
}

void FrameVisualisation::mark(const DelayCalculatorFrameInfo& frame)
{
    // The first mark sets the sound; once that is set, every further one replaces the picture's.
    if (!delta_->audio.get()) delta_->audio = frame;
    else delta_->video = frame;
}

void FrameVisualisation::tapMark(int index)
{
    // The index must come from barAt, which yields one only while frames exist. The frame is
    // copied, so it stays valid whatever the change signal or the callback sets off.
    const auto frame = (*delayCalculator_->frames.get())[std::size_t(index)];
    mark(frame);
    if (seek_) seek_(frame.time.seconds(), true);
}

void FrameVisualisation::dragMark(QPoint location)
{
    const QPointF translation = QPointF(location - pressedAt_.value_or(location));
    logLine(QStringLiteral("value (%1, %2) state: (0.0, 0.0) transaction: (%3, %4) ")
                .arg(location.x())
                .arg(location.y())
                .arg(translation.x())
                .arg(translation.y()));
    const double x = location.x() - stripRect().x();
    const auto& player = delayCalculator_->player();
    // Without a player or a known duration the target is time 0.
    const double duration = player ? player->info().duration.value_or(0.0) : 0.0;
    // A strip never laid out this narrow: no time to go to.
    if (!(timelineWidth_ > 0)) return;
    // Maps the position linearly to time: x 150 of a width of 300 in a 3 second movie is 1.5
    // seconds, or 90/60. A pointer left of the strip gives a negative time.
    const MediaTime target = MediaTime::fromSeconds(x / timelineWidth_ * duration, 60);
    const auto& frames = delayCalculator_->frames.get();
    if (!frames || !target.isNumeric()) return;
    // The first frame not more than 1/60 s before the target, compared exactly:
    // target - frame < 1/60  <=>  60 * (target.value * frame.scale - frame.value * target.scale) < target.scale * frame.scale
    const auto found = std::find_if(frames->begin(), frames->end(), [&](const DelayCalculatorFrameInfo& frame) {
        const __int128 difference =
            __int128(target.value) * frame.time.timescale - __int128(frame.time.value) * target.timescale;
        return 60 * difference < __int128(target.timescale) * frame.time.timescale;
    });
    // Happens when the target lies 1/60 second or more after the last frame; the marks and the
    // movie then stay as they are.
    if (found == frames->end()) return;
    const DelayCalculatorFrameInfo frame = *found;
    if (seek_) seek_(frame.time.seconds(), false);
    mark(frame);
}

} // namespace vantle
