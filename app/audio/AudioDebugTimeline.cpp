/*
 * Turns the recorded clock readings into text and chart values. The report, the summary and the
 * chart each read the published fields afresh and compare them with the current playhead; nothing
 * is cached or changed. Sample times are floating point and host times unsigned 64-bit, so host
 * differences are taken larger minus smaller to keep them from wrapping.
 */
#include "app/audio/AudioDebugTimeline.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace vantle {

namespace {
// The locale's decimal form: grouping separators, up to three fraction digits, no
// trailing zeros.
QString fmt(double value)
{
    const QLocale locale;
    QString text = locale.toString(value, 'f', 3);
    const QString point = locale.decimalPoint();
    // A text without a decimal sign, such as infinity, is left alone. Otherwise 12.500 becomes
    // 12.5, and 3.000 loses its zeros and then the sign, giving 3.
    if (text.contains(point)) {
        while (text.endsWith(u'0')) text.chop(1);
        if (text.endsWith(point)) text.chop(point.size());
    }
    // -0.0004 rounds to -0.000, which the trimming above leaves as -0.
    if (text == QStringLiteral("-0")) text = QStringLiteral("0");
    return text;
}

QString fmt(std::uint64_t value) { return QLocale().toString(qulonglong(value)); }

// The distance between two readings as the view has always taken it.
double distance(double value, double reference)
{
    // For readings that are not negative this is the absolute difference: 480 and 100 give 380 in
    // either order. With mixed signs it can be negative: -5 against 3 gives -8.
    return std::abs(reference) < std::abs(value) ? value - reference : reference - value;
}

// The scheduled total as a 32-bit frame count; a total outside that range (or not a
// number) is held at its nearest end.
std::uint32_t frameCount(double frames)
{
    // Converting a double outside the target's range is undefined, so both ends are tested before
    // the cast. The negated comparison also sends not-a-number to 0.
    if (!(frames > 0)) return 0;
    if (frames >= 4294967295.0) return std::numeric_limits<std::uint32_t>::max();
    return std::uint32_t(frames);
}
} // namespace

QString AudioDebugTimeline::hostTimeCell(std::uint64_t buffer, std::uint64_t playhead)
{
    // The sign is put in front as text: buffer 150 against playhead 100 gives -50, and the reverse
    // gives 50.
    return buffer >= playhead ? u'-' + fmt(buffer - playhead) : fmt(playhead - buffer);
}

QString AudioDebugTimeline::timingReport() const
{
    const AudioTimeStamp& playhead = playheadPosition.get();
    QString report = QStringLiteral("Name    \t\u0394Sample\tvsPlayhead\t\u0394Host Time\nPlayhead\t") +
                     fmt(playhead.mSampleTime) + QStringLiteral("\t--\t--\t--\n");
    QStringList rows;
    // The two difference columns run in opposite directions: a buffer ahead of the playhead has a
    // positive sample difference but a negative host-time cell.
    for (const AudioTimeStamp& buffer : routerBuffers.get())
        rows << QStringLiteral("Input   \t") + fmt(buffer.mSampleTime) + u'\t' +
                    fmt(buffer.mSampleTime - playhead.mSampleTime) + u'\t' +
                    hostTimeCell(buffer.mHostTime, playhead.mHostTime);
    return report + rows.join(u'\n');
}

QString AudioDebugTimeline::summary() const
{
    const double scheduled = numberOfFramesScheduled.get();
    const std::uint32_t mainInput = mainInputFramesScheduled.get();
    const std::uint32_t scheduled32 = frameCount(scheduled);
    const std::uint32_t outputGap = mainInput > scheduled32 ? mainInput - scheduled32 : scheduled32 - mainInput;
    return QStringLiteral("Total frames scheduled: ") + fmt(scheduled) + QStringLiteral("\nFuture frames scheduled: ") +
           fmt(distance(scheduled, playheadPosition.get().mSampleTime)) +
           QStringLiteral("\n\nMain input frames scheduled: ") + fmt(std::uint64_t(mainInput)) +
           QStringLiteral("\n\nVs output frames scheduled: ") + fmt(std::uint64_t(outputGap)) +
           QStringLiteral("\n\nMax : ") + fmt(std::uint64_t(outputGap)) +
           QStringLiteral("\n\nMax processing interval: ") + fmt(maxProcessingInterval.get().value_or(0)) +
           QStringLiteral("\n\n");
}

std::optional<AudioDebugTimeline::ChartValues> AudioDebugTimeline::firstBufferChart() const
{
    if (routerBuffers.get().empty()) return std::nullopt;
    const AudioTimeStamp& first = routerBuffers.get().front();
    const AudioTimeStamp& playhead = playheadPosition.get();
    const std::uint64_t hostGap = first.mHostTime > playhead.mHostTime ? first.mHostTime - playhead.mHostTime
                                                                       : playhead.mHostTime - first.mHostTime;
    return ChartValues{distance(first.mSampleTime, playhead.mSampleTime), double(hostGap)};
}

} // namespace vantle
