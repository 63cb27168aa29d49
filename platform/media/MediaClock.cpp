/*
 * Derives media time on demand from an anchor, a media time paired with a host time, plus the host
 * time elapsed since, scaled by the rate. Methods ending in Locked expect the mutex to be held
 * already.
 */
#include "platform/media/MediaClock.h"

#include <algorithm>

namespace vantle {

MediaClock::MediaClock(HostNow hostNow)
    : hostNow_(hostNow ? std::move(hostNow) : HostNow([] { return HostClock::now(); }))
{
}

double MediaClock::timeLocked(HostClock::time_point now) const
{
    double t = anchorMedia_;
    // Anchored at 10 s with rate 2, 3 s later this gives 16; a limit of 12 holds it at 12.
    if (running_) t += std::chrono::duration<double>(now - anchorHost_).count() * rate_;
    if (limit_) t = std::min(t, *limit_);
    return t;
}

void MediaClock::reanchorLocked(HostClock::time_point now)
{
    // Must come first, as timeLocked() still needs the old host anchor.
    anchorMedia_ = timeLocked(now);
    anchorHost_ = now;
}

double MediaClock::time() const
{
    std::lock_guard lock(mutex_);
    return timeLocked(hostNow_());
}

bool MediaClock::isRunning() const
{
    std::lock_guard lock(mutex_);
    return running_;
}

double MediaClock::rate() const
{
    std::lock_guard lock(mutex_);
    return rate_;
}

void MediaClock::start(double rate)
{
    std::lock_guard lock(mutex_);
    reanchorLocked(hostNow_());
    rate_ = rate;
    running_ = true;
}

void MediaClock::stop()
{
    std::lock_guard lock(mutex_);
    reanchorLocked(hostNow_());
    running_ = false;
}

void MediaClock::setRate(double rate)
{
    std::lock_guard lock(mutex_);
    reanchorLocked(hostNow_());
    rate_ = rate;
}

void MediaClock::setTime(double seconds)
{
    std::lock_guard lock(mutex_);
    anchorMedia_ = seconds;
    anchorHost_ = hostNow_();
}

void MediaClock::setLimit(std::optional<double> seconds)
{
    std::lock_guard lock(mutex_);
    // Anchoring under the old limit lets a held clock continue from there instead of jumping
    // ahead.
    reanchorLocked(hostNow_());
    limit_ = seconds;
}

std::optional<double> MediaClock::limit() const
{
    std::lock_guard lock(mutex_);
    return limit_;
}

void MediaClock::audioIsAt(double mediaSeconds)
{
    std::lock_guard lock(mutex_);
    if (!running_) return;
    anchorMedia_ = mediaSeconds;
    anchorHost_ = hostNow_();
}

} // namespace vantle
