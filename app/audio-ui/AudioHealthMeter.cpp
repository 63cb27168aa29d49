/*
 * Draws two counters of a mixable channel as coloured dots, with or without their numbers. A host
 * calls follow(), which creates, keeps or deletes the meter so that it matches the setting and the
 * router's current channel. Repaints are prompted by the MeterRefresh and by the router's change
 * signal, and each one takes a fresh reading() and keeps it as the last one drawn.
 */
#include "app/audio-ui/AudioHealthMeter.h"

#include "Features/Audio/AEModules/VKMixableChannelModule.h"
#include "app/audio-ui/LoudnessColors.h"
#include "app/audio-ui/MeterRefresh.h"
#include "app/audio/AudioRoutable.h"
#include "app/shell/Settings.h"
#include "platform/core/ObservableObject.h"

#include <QFontMetrics>
#include <QPainter>

namespace vantle {

namespace {
QFont captionFont(const QFont& base)
{
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * 0.85);
    return font;
}
constexpr int rowSpacing = 6;
constexpr int compactSpacing = 2;
} // namespace

AudioHealthMeter::AudioHealthMeter(std::shared_ptr<AudioRoutable> router,
                                   std::shared_ptr<VKMixableChannelModule> channelModule, bool compact, QWidget* parent)
    : QWidget(parent), router_(std::move(router)), channelModule_(std::move(channelModule)), compact_(compact),
      refresh_(new MeterRefresh(this, refreshMs))
{
    // sizeHint() and paintEvent() both measure with this smaller font, so the text fits the size
    // asked for.
    setFont(captionFont(font()));
    // update() is overloaded, and the empty list picks the form without arguments.
    if (router_) connect(&router_->observable(), &ObservableObject::changed, this, qOverload<>(&QWidget::update));
}

bool AudioHealthMeter::shown(const Settings& settings, const AudioRoutable& router)
{
    return settings.showAudioHealthMeters.get() && router.channelModule() != nullptr;
}

// The router must not be null. A null answer means just that there is nothing new to place:
// current may be null or may still hold a fitting meter, so the host reads current to tell.
AudioHealthMeter* AudioHealthMeter::follow(AudioHealthMeter*& current, const std::shared_ptr<AudioRoutable>& router,
                                           bool compact, QWidget* parent)
{
    auto channel = shown(Settings::shared(), *router) ? router->channelModule() : nullptr;
    // Channels are compared by identity, so a router that replaces its channel gets a new meter.
    if (current && (!channel || current->channelModule() != channel)) {
        delete current;
        current = nullptr;
    }
    if (!channel || current) return nullptr;
    current = new AudioHealthMeter(router, std::move(channel), compact, parent);
    return current;
}

QColor AudioHealthMeter::dotColor(std::uint32_t counter)
{
    return counter == 0 ? LoudnessColors::green() : LoudnessColors::orange();
}

QString AudioHealthMeter::counterText(std::uint32_t counter) { return QString::asprintf("%u", unsigned(counter)); }

AudioHealthMeter::Reading AudioHealthMeter::reading() const
{
    // Without a channel both counters read 0, so both dots are green.
    if (!channelModule_) return {};
    return {channelModule_->lowWatermark(), channelModule_->lowWatermarkSampleCount()};
}

QSize AudioHealthMeter::sizeHint() const
{
    if (compact_) return {dotSize, 2 * dotSize + compactSpacing};
    const QFontMetrics metrics(font());
    // Measured for 4294967295, the largest counter, so the hint does not change as the numbers
    // grow.
    const int width = dotSize + rowSpacing + metrics.horizontalAdvance(counterText(UINT32_MAX));
    return {width, 2 * metrics.height() + rowSpacing};
}

void AudioHealthMeter::paintEvent(QPaintEvent*)
{
    // One reading serves the whole pass, so a row's colour and number come from the same value.
    drawn_ = reading();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const std::uint32_t counters[2] = {drawn_.lowWatermark, drawn_.lowWatermarkSampleCount};
    if (compact_) {
        const double x = (width() - dotSize) / 2.0;
        // The pair is 2 * 6 + 2 = 14 high, so in a height of 20 the dots start at 3 and 11.
        const double top = (height() - (2 * dotSize + compactSpacing)) / 2.0;
        for (int row = 0; row < 2; ++row) {
            painter.setBrush(dotColor(counters[row]));
            painter.drawEllipse(QRectF(x, top + row * (dotSize + compactSpacing), dotSize, dotSize));
        }
        return;
    }
    const QFontMetrics metrics(font());
    const int rowHeight = metrics.height();
    for (int row = 0; row < 2; ++row) {
        const int y = row * (rowHeight + rowSpacing);
        // The text below sets a pen, which would otherwise outline the next row's dot.
        painter.setPen(Qt::NoPen);
        painter.setBrush(dotColor(counters[row]));
        painter.drawEllipse(QRectF(0, y + (rowHeight - dotSize) / 2.0, dotSize, dotSize));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(dotSize + rowSpacing, y, width() - dotSize - rowSpacing, rowHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, counterText(counters[row]));
    }
}

} // namespace vantle
