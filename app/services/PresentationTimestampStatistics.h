// Frame-timing statistics of one video path: when frames arrived (on a reference clock)
// against their presentation time stamps, the intervals between them and how late they
// were. Frames are recorded on the path's own thread (one at a time) and the figures are
// read on the main thread; the lists are guarded by `mutex`, which a reader of the public
// lists holds. Every 30 frames a change notice (`willChange`) is queued to the main thread.
#pragma once

#include "app/shell/RingBuffer.h"
#include "platform/core/MediaTime.h"
#include "platform/core/ObservableObject.h"

#include <functional>
#include <mutex>
#include <utility>

namespace vantle {

class PresentationTimestampStatistics : public ObservableObject {
    Q_OBJECT
public:
    // The reference clock, in seconds: the host (monotonic) clock unless a source replaces
    // it with its own synchronised timebase.
    using Timebase = std::function<double()>;
    static Timebase hostTimebase();

    static constexpr std::size_t historyLength = 150;

    explicit PresentationTimestampStatistics(QObject* parent = nullptr) : ObservableObject(parent) {}

    // Records one frame with time stamp `pts`: drops retained samples later than it or
    // more than 1000 s before it, then records the interval to the last retained sample,
    // the sample, the count, whether it is late and its lateness.
    void addFrame(const MediaTime& pts);
    // Empties the three lists; the counters, the write counts and the clock stay.
    void reset();

    // Mean lateness of the retained frames in seconds; 0 with none.
    double averageLateness() const;
    // Smallest and largest clock time of the retained samples; (0, 0) with none.
    std::pair<double, double> timeRange() const;
    // The value domain of the frame intervals in whole milliseconds: 0...300 with fewer
    // than 2 intervals, 0...60 with fewer than 2 numeric ones, else their extent.
    std::pair<int, int> frameIntervalRange() const;

    void setClock(Timebase clock);
    double now() const;

    RingBuffer<std::pair<double, MediaTime>> samples{historyLength};         // (clock time, time stamp)
    RingBuffer<std::pair<double, MediaTime>> frameIntervals{historyLength};  // (clock time, interval)
    RingBuffer<MediaTime> latenesses{historyLength};                          // time stamp - clock time
    int totalFrames = 0;
    int lateFrames = 0;
    Timebase clock = hostTimebase();

    mutable std::mutex mutex;
};

} // namespace vantle
