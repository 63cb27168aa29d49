/*
 * Keeps short histories of frame arrivals, intervals and lateness, and derives an average and
 * ranges from them. addFrame fills the three lists under the mutex and the reading methods take
 * the same mutex, so they never see a half-recorded frame. The clock is called with the mutex
 * held, so a replacement clock must not call a locking method of this object, or it would
 * deadlock.
 */
#include "app/services/PresentationTimestampStatistics.h"

#include "platform/core/MediaTimeDifference.h"

#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace vantle {

namespace {

// Clock readings as exact times, on a nanosecond timescale.
MediaTime clockTime(double seconds) { return MediaTime::fromSeconds(seconds, 1'000'000'000); }

} // namespace

PresentationTimestampStatistics::Timebase PresentationTimestampStatistics::hostTimebase()
{
    return [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
}

void PresentationTimestampStatistics::setClock(Timebase newClock)
{
    std::lock_guard lock(mutex);
    clock = std::move(newClock);
}

double PresentationTimestampStatistics::now() const
{
    std::lock_guard lock(mutex);
    return clock();
}

void PresentationTimestampStatistics::addFrame(const MediaTime& pts)
{
    std::lock_guard lock(mutex);
    // Observers refresh at most once per 30 frames, always on the main thread; views that
    // refresh after a change hear `changed` right behind the notice.
    if (samples.writeCount >= 1 && samples.writeCount % 30 == 0)
        QMetaObject::invokeMethod(
            this,
            [this] {
                emit willChange();
                emit changed();
            },
            Qt::QueuedConnection);

    static const MediaTime horizon{1000, 1, MediaTime::Valid, 0};
    // With samples stamped 10, 11 and 12 s, a frame at 10.5 s drops 11 and 12, so the interval
    // below is measured from 10 and comes to 0.5 s. A sample exactly 1000 s older stays.
    std::erase_if(samples.array, [&](const std::pair<double, MediaTime>& sample) {
        return pts < sample.second || horizon < mediaTimeDifference(pts, sample.second);
    });
    // Must come before the new sample is appended, while back() is still the previous frame. With
    // no sample retained, no interval is recorded.
    if (!samples.array.empty()) frameIntervals.append({clock(), mediaTimeDifference(pts, samples.array.back().second)});
    samples.append({clock(), pts});
    ++totalFrames;
    if (clockTime(clock()) < pts) ++lateFrames;
    latenesses.append(mediaTimeDifference(pts, clockTime(clock())));
}

void PresentationTimestampStatistics::reset()
{
    std::lock_guard lock(mutex);
    samples.array.clear();
    frameIntervals.array.clear();
    latenesses.array.clear();
}

double PresentationTimestampStatistics::averageLateness() const
{
    std::lock_guard lock(mutex);
    if (latenesses.array.empty()) return 0;
    double sum = 0;
    for (const MediaTime& lateness : latenesses.array) sum += lateness.seconds();
    return sum / double(latenesses.array.size());
}

std::pair<double, double> PresentationTimestampStatistics::timeRange() const
{
    std::lock_guard lock(mutex);
    if (samples.array.empty()) return {0, 0};
    // Searches for both ends instead of taking the first and last sample, since a clock replaced
    // by setClock may read lower than the one before it.
    const auto [low, high] = std::minmax_element(samples.array.begin(), samples.array.end(),
                                                 [](const auto& a, const auto& b) { return a.first < b.first; });
    return {low->first, high->first};
}

std::pair<int, int> PresentationTimestampStatistics::frameIntervalRange() const
{
    std::lock_guard lock(mutex);
    if (frameIntervals.array.size() < 2) return {0, 300};
    std::vector<int> milliseconds;
    for (const auto& [time, interval] : frameIntervals.array) {
        const double seconds = interval.seconds();
        // Converting an infinite or NaN value to int is undefined, so such intervals are left out.
        if (std::isfinite(seconds)) milliseconds.push_back(int(std::trunc(seconds * 1000)));
    }
    if (milliseconds.size() < 2) return {0, 60};
    // Intervals of 0.0167 s and 0.0334 s give (16, 33), as fractions of a millisecond are cut off.
    const auto [low, high] = std::minmax_element(milliseconds.begin(), milliseconds.end());
    return {*low, *high};
}

} // namespace vantle
