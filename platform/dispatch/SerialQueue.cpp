/*
 * Runs closures one at a time on a thread of its own. async() appends under the mutex and wakes
 * loop(), and sync() adds a promise to wait on. A per-thread pointer records which queue a thread
 * serves, which lets sync() and the precondition tell where they are called.
 */
#include "platform/dispatch/SerialQueue.h"

#include <cstdio>
#include <cstdlib>
#include <future>

namespace vantle {

namespace {
thread_local SerialQueue* currentQueue = nullptr;
}

SerialQueue::SerialQueue(QString label) : label_(std::move(label))
{
    thread_ = std::thread([this] {
        currentQueue = this;
        loop();
    });
}

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so loop() cannot miss it between testing its condition and going to
        // sleep.
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        if (std::this_thread::get_id() == thread_.get_id()) thread_.detach();
        else thread_.join();
    }
}

void SerialQueue::async(std::function<void()> work)
{
    {
        std::lock_guard lock(mutex_);
        work_.push_back(std::move(work));
    }
    wake_.notify_one();
}

void SerialQueue::sync(const std::function<void()>& work)
{
    // Queuing here would deadlock: the thread would wait for work only it can run.
    if (isCurrent()) {
        work();
        return;
    }
    std::promise<void> done;
    auto finished = done.get_future();
    async([&] {
        try {
            work();
            done.set_value();
        } catch (...) {
            // An exception from `work` is rethrown to the waiting caller by get().
            done.set_exception(std::current_exception());
        }
    });
    finished.get();
}

bool SerialQueue::isCurrent() const { return currentQueue == this; }

SerialQueue* SerialQueue::current() { return currentQueue; }

void SerialQueue::loop()
{
    for (;;) {
        std::function<void()> next;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !work_.empty(); });
            if (work_.empty()) return;   // stopping and drained
            next = std::move(work_.front());
            work_.pop_front();
        }
        // Called with the mutex released, so the work may itself submit more.
        next();
    }
}

void dispatchPrecondition(const SerialQueue& queue, const char* what)
{
    if (queue.isCurrent()) return;
    std::fprintf(stderr, "%s must run on queue \"%s\"\n", what, queue.label().toUtf8().constData());
    std::abort();
}

} // namespace vantle
