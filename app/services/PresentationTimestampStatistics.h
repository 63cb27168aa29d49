// Frame-timing statistics of one video path: when frames arrived (host clock) against
// their presentation time stamps, the intervals between them and how late they were.
// Recorded on the path's own thread and read by the diagnostics views: hold `mutex`
// around every access off the main thread.
#pragma once

#include "app/shell/RingBuffer.h"
#include "platform/core/MediaTime.h"

#include <functional>
#include <mutex>
#include <utility>

namespace vantle {

struct PresentationTimestampStatistics {
    // The timebase samples are taken on: seconds of the host (monotonic) clock unless a
    // source replaces it with its own.
    using Timebase = std::function<double()>;
    static Timebase hostTimebase();

    static constexpr std::size_t historyLength = 150;

    RingBuffer<std::pair<double, MediaTime>> samples{historyLength};     // (host time, time stamp)
    RingBuffer<std::pair<double, double>> frameIntervals{historyLength}; // (host time, interval)
    RingBuffer<double> latenesses{historyLength};
    int totalFrames = 0;
    int lateFrames = 0;
    Timebase clock = hostTimebase();

    mutable std::mutex mutex;
};

} // namespace vantle
