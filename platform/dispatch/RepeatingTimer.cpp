#include "platform/dispatch/RepeatingTimer.h"

namespace vantle {

struct RepeatingTimer::State {
    explicit State(std::function<void()> handler) : handler(std::move(handler)) {}
    std::function<void()> handler;
    std::atomic<bool> running{false};
    std::atomic<bool> inTick{false};
};

RepeatingTimer::RepeatingTimer(SerialQueue& queue, std::chrono::nanoseconds interval, std::chrono::nanoseconds leeway,
                               std::function<void()> handler)
    : queue_(queue), interval_(interval), leeway_(leeway), state_(std::make_shared<State>(std::move(handler)))
{
}

RepeatingTimer::~RepeatingTimer()
{
    cancel();
    // Off the queue, wait for a tick already handed to it, so the handler never runs once
    // we are gone. On the queue no tick runs now, and one still waiting finds the state
    // stopped.
    if (!queue_.isCurrent()) queue_.sync([] {});
}

bool RepeatingTimer::isRunning() const { return state_->running; }

void RepeatingTimer::start()
{
    if (state_->running.exchange(true)) return;
    if (thread_.joinable()) thread_.join();
    thread_ = std::thread([this] { loop(); });
}

void RepeatingTimer::cancel()
{
    bool wasRunning = false;
    {
        // Cleared under the loop's mutex: the loop is then either before its check of
        // the running flag or already waiting, never between the two, where the notification
        // would be lost and the cancel would wait out a whole interval.
        std::lock_guard lock(mutex_);
        wasRunning = state_->running.exchange(false);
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
    if (priority_) ThreadPriority::raiseCurrentThread(*priority_);
    auto next = Clock::now() + interval_;
    std::unique_lock lock(mutex_);
    State& state = *state_;
    while (state.running) {
        if (wake_.wait_until(lock, next, [&state] { return !state.running; })) break;
        const auto now = Clock::now();
        if (now - next > leeway_ + interval_) {
            // Far behind: skip the ticks that can no longer be on time.
            const auto behind = (now - next) / interval_;
            missed_ += std::uint64_t(behind);
            next += interval_ * behind;
        }
        next += interval_;
        if (state.inTick.exchange(true)) {   // the previous tick still runs: never re-enter
            ++missed_;
            continue;
        }
        queue_.async([state = state_] {
            if (state->running) state->handler();
            state->inTick = false;
        });
    }
}

} // namespace vantle
