#include "platform/dispatch/RepeatingTimer.h"

namespace vantle {

RepeatingTimer::RepeatingTimer(SerialQueue& queue, std::chrono::nanoseconds interval, std::chrono::nanoseconds leeway,
                               std::function<void()> handler)
    : queue_(queue), interval_(interval), leeway_(leeway), handler_(std::move(handler))
{
}

RepeatingTimer::~RepeatingTimer()
{
    cancel();
    // Wait for a tick already handed to the queue so the handler never outlives us.
    if (!queue_.isCurrent()) queue_.sync([] {});
}

void RepeatingTimer::start()
{
    if (running_.exchange(true)) return;
    if (thread_.joinable()) thread_.join();
    thread_ = std::thread([this] { loop(); });
}

void RepeatingTimer::cancel()
{
    bool wasRunning = false;
    {
        // Cleared under the loop's mutex: the loop is then either before its check of
        // `running_` or already waiting, never between the two, where the notification
        // would be lost and the cancel would wait out a whole interval.
        std::lock_guard lock(mutex_);
        wasRunning = running_.exchange(false);
    }
    if (!wasRunning) {
        if (thread_.joinable() && std::this_thread::get_id() != thread_.get_id()) thread_.join();
        return;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        if (std::this_thread::get_id() == thread_.get_id()) thread_.detach();
        else thread_.join();
    }
}

void RepeatingTimer::loop()
{
    auto next = Clock::now() + interval_;
    std::unique_lock lock(mutex_);
    while (running_) {
        if (wake_.wait_until(lock, next, [this] { return !running_; })) break;
        const auto now = Clock::now();
        if (now - next > leeway_ + interval_) {
            // Far behind: skip the ticks that can no longer be on time.
            const auto behind = (now - next) / interval_;
            missed_ += std::uint64_t(behind);
            next += interval_ * behind;
        }
        next += interval_;
        if (inTick_.exchange(true)) {   // the previous tick still runs: never re-enter
            ++missed_;
            continue;
        }
        queue_.async([this] {
            if (running_) handler_();
            inTick_ = false;
        });
    }
}

} // namespace vantle
