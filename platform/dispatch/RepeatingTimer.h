// A strict repeating timer on a serial queue: it fires on absolute deadlines
// start + n * interval (a late tick does not push the later ones back), and never
// re-enters its handler. The leeway lets the deadline slip by that much before a tick
// counts as missed; missed ticks are skipped, not queued up.
#pragma once

#include "platform/dispatch/SerialQueue.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vantle {

class RepeatingTimer {
public:
    using Clock = std::chrono::steady_clock;

    RepeatingTimer(SerialQueue& queue, std::chrono::nanoseconds interval, std::chrono::nanoseconds leeway,
                   std::function<void()> handler);
    ~RepeatingTimer();   // cancels and waits for a running tick to finish

    void start();
    void cancel();
    bool isRunning() const { return running_; }
    std::chrono::nanoseconds interval() const { return interval_; }
    std::uint64_t missedTicks() const { return missed_; }

private:
    void loop();

    SerialQueue& queue_;
    std::chrono::nanoseconds interval_;
    std::chrono::nanoseconds leeway_;
    std::function<void()> handler_;
    std::atomic<bool> running_{false};
    std::atomic<bool> inTick_{false};
    std::atomic<std::uint64_t> missed_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
};

} // namespace vantle
