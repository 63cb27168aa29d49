// What a video stream encoder and decoder of the companion link share: their two serial
// queues, the weakly held delegate, and the tie to their owner object, which queued work
// reaches only while the owner lives. The owner may be released on any thread, one of
// these queues included (a delegate dropping the encoder from its failure call): the
// queues are then stopped from a thread of their own, never joined from inside.
//
// A delegate call holds the owner alive for its duration, so releasing the owner on
// another thread waits for a call in progress; a delegate must therefore not wait for the
// thread that releases its encoder or decoder.
#pragma once

#include "platform/core/Log.h"
#include "platform/dispatch/SerialQueue.h"

#include <QString>

#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace vantle {

template <typename Owner, typename Delegate>
class CodecWorkers {
public:
    CodecWorkers(Owner* owner, const QString& workLabel, const QString& callBackLabel)
        : workQueue(std::make_unique<SerialQueue>(workLabel)),
          callBackQueue(std::make_unique<SerialQueue>(callBackLabel)),
          owner_(owner)
    {
    }
    CodecWorkers(const CodecWorkers&) = delete;
    CodecWorkers& operator=(const CodecWorkers&) = delete;

    void setDelegate(std::weak_ptr<Delegate> delegate)
    {
        std::lock_guard lock(delegateMutex_);
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<Delegate> delegate() const
    {
        std::lock_guard lock(delegateMutex_);
        return delegate_.lock();
    }

    // Runs `fn(owner)` while the owner lives; nothing once it is released.
    template <typename F>
    void withOwner(F&& fn)
    {
        std::lock_guard lock(ownerMutex_);
        if (owner_) fn(*owner_);
    }
    // Runs `fn(owner, delegate)` while the owner lives and has a delegate.
    template <typename F>
    void withDelegate(F&& fn)
    {
        std::lock_guard lock(ownerMutex_);
        if (!owner_) return;
        if (const auto d = delegate()) fn(*owner_, *d);
    }
    // Every log line goes through the delegate: without one, nothing is logged.
    void log(const QString& text, LogColor color = LogColor::Normal)
    {
        if (const auto d = delegate()) d->log(text, color);
    }

    bool released() const
    {
        std::lock_guard lock(ownerMutex_);
        return owner_ == nullptr;
    }

    // The owner's destructor, given the owner's own reference: cuts the tie (waiting for a
    // delegate call in progress on another thread), then takes the reference from the
    // owner and lets it go where it may join the queues. The owner keeps its reference
    // until the tie is cut, as a delegate call in progress may still use the owner
    // (its queues, its settings) until it returns.
    template <typename Core>
    static void release(std::shared_ptr<Core>& ownersCore)
    {
        {
            std::lock_guard lock(ownersCore->ownerMutex_);
            ownersCore->owner_ = nullptr;
        }
        std::shared_ptr<Core> core = std::move(ownersCore);
        if (core->workQueue->isCurrent() || core->callBackQueue->isCurrent())
            std::thread([c = std::move(core)]() mutable { c.reset(); }).detach();
    }

    // Called first by the derived destructor: runs what is queued (it finds the owner
    // gone) while every member still exists, then joins.
    void stopQueues()
    {
        workQueue.reset();
        callBackQueue.reset();
    }

    std::unique_ptr<SerialQueue> workQueue;
    std::unique_ptr<SerialQueue> callBackQueue;

private:
    mutable std::recursive_mutex ownerMutex_;
    Owner* owner_;
    mutable std::mutex delegateMutex_;
    std::weak_ptr<Delegate> delegate_;
};

} // namespace vantle
