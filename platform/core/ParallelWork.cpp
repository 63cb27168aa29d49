#include "platform/core/ParallelWork.h"

#include "platform/core/ThreadPriority.h"

#include <atomic>
#include <cstdint>
#include <optional>

#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <system_error>
#include <thread>
#include <vector>

namespace vantle::parallel {

namespace {

// Whether this thread is one of the helpers, or is working through a shared run.
thread_local bool sharing = false;

// The processors the process may run on: the machine's, or fewer where its affinity is
// narrowed (taskset, a container's share). Helpers beyond them only take turns with each
// other and with the caller.
// Waiting on and waking a word: the kernel's futex, directly (the library's atomic wait
// spins and yields the processor before it sleeps, which every run's helpers would pay
// for in CPU time).
void waitWhile(const std::atomic<std::uint32_t>& word, std::uint32_t value)
{
    syscall(SYS_futex, &word, FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
}

void wakeAll(std::atomic<std::uint32_t>& word)
{
    syscall(SYS_futex, &word, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

std::size_t usableProcessors()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return std::size_t(CPU_COUNT(&allowed));
    return std::max(1u, std::thread::hardware_concurrency());
}

class Helpers {
public:
    // Helpers that ask for `priority` as they start, or stay as started.
    explicit Helpers(std::optional<ThreadPriority::Request> priority = std::nullopt) : priority_(priority)
    {
        const std::size_t wanted = std::min<std::size_t>(7, usableProcessors() - 1);
        for (std::size_t i = 0; i < wanted; ++i) {
            try {
                std::thread(&Helpers::serve, this).detach();
                ++count_;
            } catch (const std::system_error&) {
                break;   // no thread to spare: the callers do the work themselves
            }
        }
    }

    std::size_t count() const { return count_; }

    void run(std::size_t helpers, const std::function<void()>& job)
    {
        std::unique_lock<std::mutex> turn(turn_, std::try_to_lock);
        if (!turn || sharing || helpers == 0 || count_ == 0) {
            job();
            return;
        }
        // A run is announced with no lock: each helper wakes on its own and takes a slot,
        // instead of the helpers queueing on one mutex one after the other as they wake,
        // which costs more than a frame's short passes.
        const int places = int(std::min(helpers, count_));
        job_.store(&job, std::memory_order_relaxed);
        finished_.store(0, std::memory_order_relaxed);
        slots_.store(places, std::memory_order_release);
        generation_.fetch_add(1, std::memory_order_release);
        wakeAll(generation_);
        sharing = true;
        job();
        sharing = false;
        // Helpers that have not joined by now would find nothing left to do.
        const std::uint32_t joined = std::uint32_t(places - slots_.exchange(0, std::memory_order_acq_rel));
        for (std::uint32_t done = finished_.load(std::memory_order_acquire); done != joined;
             done = finished_.load(std::memory_order_acquire))
            waitWhile(finished_, done);
        job_.store(nullptr, std::memory_order_relaxed);
    }

private:
    void serve()
    {
        if (priority_) ThreadPriority::raiseCurrentThread(*priority_);
        sharing = true;
        // Runs are counted from the pool's start, so a helper that starts late still
        // joins the run announced before it was running.
        std::uint32_t seen = 0;
        for (;;) {
            while (generation_.load(std::memory_order_acquire) == seen) waitWhile(generation_, seen);
            seen = generation_.load(std::memory_order_acquire);
            int free = slots_.load(std::memory_order_acquire);
            while (free > 0 && !slots_.compare_exchange_weak(free, free - 1, std::memory_order_acquire))
                ;
            if (free <= 0) continue;   // the run is full or over
            (*job_.load(std::memory_order_relaxed))();
            finished_.fetch_add(1, std::memory_order_release);
            wakeAll(finished_);
        }
    }

    std::optional<ThreadPriority::Request> priority_;
    std::size_t count_ = 0;
    std::mutex turn_;   // one run at a time holds the helpers
    std::atomic<std::uint32_t> generation_{0};   // moves on at each run
    std::atomic<const std::function<void()>*> job_{nullptr};
    std::atomic<int> slots_{0};      // helpers that may still join the current run
    std::atomic<std::uint32_t> finished_{0};   // helpers of the current run that are done with it
};

Helpers& helpers()
{
    // Never destroyed: the helpers wait for work until the process ends, and no static
    // destructor may pull the pool from under a late run.
    static Helpers* shared = new Helpers;
    return *shared;
}

// The helpers of threads raised to real time (the render queue's chroma key and half-size
// frames, while a frame waits): real time themselves, and serving nothing else, so long
// work of normal threads (opening a document) never runs at real-time priority. Started
// on first use.
Helpers& frameHelpers()
{
    static Helpers* shared = new Helpers(ThreadPriority::frameHelpers);
    return *shared;
}

Helpers& helpersOfCaller()
{
    return ThreadPriority::currentThread() == ThreadPriority::Granted::Realtime ? frameHelpers() : helpers();
}

} // namespace

void runShared(std::size_t helperLimit, const std::function<void()>& job) { helpersOfCaller().run(helperLimit, job); }

std::size_t helperCount() { return helpers().count(); }

} // namespace vantle::parallel
