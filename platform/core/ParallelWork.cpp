#include "platform/core/ParallelWork.h"

#include "platform/core/ThreadPriority.h"

#include <condition_variable>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace vantle::parallel {

namespace {

// Whether this thread is one of the helpers, or is working through a shared run.
thread_local bool sharing = false;

class Helpers {
public:
    // Helpers that ask for `priority` as they start, or stay as started.
    explicit Helpers(std::optional<ThreadPriority::Request> priority = std::nullopt) : priority_(priority)
    {
        const std::size_t wanted = std::min<std::size_t>(7, std::max(1u, std::thread::hardware_concurrency()) - 1);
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
        {
            std::lock_guard<std::mutex> lock(lock_);
            job_ = &job;
            open_ = std::min(helpers, count_);
            ++generation_;
        }
        wake_.notify_all();
        sharing = true;
        job();
        sharing = false;
        // Helpers that have not joined by now would find nothing left to do.
        std::unique_lock<std::mutex> lock(lock_);
        open_ = 0;
        done_.wait(lock, [&] { return running_ == 0; });
        job_ = nullptr;
    }

private:
    void serve()
    {
        if (priority_) ThreadPriority::raiseCurrentThread(*priority_);
        sharing = true;
        std::uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(lock_);
        for (;;) {
            wake_.wait(lock, [&] { return generation_ != seen && open_ > 0; });
            seen = generation_;
            --open_;
            ++running_;
            const std::function<void()>* job = job_;
            lock.unlock();
            (*job)();
            lock.lock();
            if (--running_ == 0) done_.notify_all();
        }
    }

    std::optional<ThreadPriority::Request> priority_;
    std::size_t count_ = 0;
    std::mutex turn_;   // one run at a time holds the helpers
    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void()>* job_ = nullptr;
    std::size_t open_ = 0;      // helpers that may still join the current run
    std::size_t running_ = 0;   // helpers working on it
    std::uint64_t generation_ = 0;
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
