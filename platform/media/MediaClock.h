// The playback position of a movie as a function of time. It runs on the monotonic clock
// at the playback rate; an audio path that plays the movie's sound can drive it instead,
// by telling it which media time is audible now, so picture follows sound. Thread-safe:
// the decoder, the audio path and the readers of the position may sit on different threads.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

namespace vantle {

class MediaClock {
public:
    using HostClock = std::chrono::steady_clock;
    // Replaceable for tests: the host time the clock reads.
    using HostNow = std::function<HostClock::time_point()>;

    explicit MediaClock(HostNow hostNow = {});

    // Media seconds now. While running the position advances at `rate()` media seconds
    // per host second; it never passes the limit set with `setLimit`.
    double time() const;
    bool isRunning() const;
    double rate() const;

    void start(double rate);
    void stop();
    // Keeps running or stopped as before.
    void setRate(double rate);
    void setTime(double seconds);
    // Where the position halts by itself (the end of the media); none for no limit.
    void setLimit(std::optional<double> seconds);
    std::optional<double> limit() const;

    // The audio path's report: `mediaSeconds` is audible now. The clock takes that as its
    // position from here on (ignored while stopped, so a late report cannot move a paused
    // movie).
    void audioIsAt(double mediaSeconds);

private:
    double timeLocked(HostClock::time_point now) const;
    void reanchorLocked(HostClock::time_point now);

    HostNow hostNow_;
    mutable std::mutex mutex_;
    double anchorMedia_ = 0;
    HostClock::time_point anchorHost_{};
    double rate_ = 1;
    bool running_ = false;
    std::optional<double> limit_;
};

} // namespace vantle
