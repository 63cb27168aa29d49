// A strict repeating timer on a serial queue: it fires on absolute deadlines
// start + n * interval (a late tick does not push the later ones back), and never
// re-enters its handler. The leeway lets the deadline slip by that much before a tick
// counts as missed; missed ticks are skipped, not queued up.
//
// A tick handed to the queue holds the timer's shared state, not the timer: the timer may
// be destroyed on its own queue with a tick still waiting there, and that tick then finds
// the state stopped and does nothing.
#pragma once

#include "platform/core/ThreadPriority.h"
#include "platform/dispatch/SerialQueue.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace vantle {

class RepeatingTimer {
public:
    using Clock = std::chrono::steady_clock;

    RepeatingTimer(SerialQueue& queue, std::chrono::nanoseconds interval, std::chrono::nanoseconds leeway,
                   std::function<void()> handler);
    ~RepeatingTimer();   // cancels and waits for a running tick to finish
    RepeatingTimer(const RepeatingTimer&) = delete;
    RepeatingTimer& operator=(const RepeatingTimer&) = delete;

    // The priority the timer's thread asks for as it starts (see ThreadPriority); before start().
    void setThreadPriority(ThreadPriority::Request request) { priority_ = request; }
    void start();
    void cancel();
    bool isRunning() const;
    std::chrono::nanoseconds interval() const { return interval_; }
    std::uint64_t missedTicks() const { return missed_; }

private:
    // What a queued tick reads: it outlives the timer while a tick is on the queue.
    struct State;

    void loop();

    SerialQueue& queue_;
    std::chrono::nanoseconds interval_;
    std::chrono::nanoseconds leeway_;
    std::shared_ptr<State> state_;
    std::atomic<std::uint64_t> missed_{0};
    std::optional<ThreadPriority::Request> priority_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
};

} // namespace vantle
