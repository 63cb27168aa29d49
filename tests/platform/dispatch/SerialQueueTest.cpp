#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/RepeatingTimer.h"
#include "platform/dispatch/SerialQueue.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using namespace vantle;

TEST(SerialQueue, RunsInOrderOnItsOwnThreadAndKnowsIt)
{
    SerialQueue q(QStringLiteral("SceneRenderer queue"));
    std::vector<int> seen;
    bool onQueue = false;
    for (int i = 0; i < 100; ++i) q.async([&, i] { seen.push_back(i); });
    q.sync([&] { onQueue = q.isCurrent() && SerialQueue::current() == &q; });
    EXPECT_TRUE(onQueue);
    EXPECT_FALSE(q.isCurrent());
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[size_t(i)], i);
}

TEST(SerialQueue, PreconditionStopsTheProcessOffQueue)
{
    SerialQueue q(QStringLiteral("render"));
    EXPECT_DEATH(dispatchPrecondition(q, "render()"), "render\\(\\) must run on queue \"render\"");
}

TEST(RepeatingTimer, TicksOnItsQueueWithoutReentering)
{
    SerialQueue q(QStringLiteral("clock"));
    std::atomic<int> ticks{0};
    std::atomic<bool> wrongQueue{false};
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    RepeatingTimer timer(q, std::chrono::milliseconds(2), std::chrono::milliseconds(1), [&] {
        if (!q.isCurrent()) wrongQueue = true;
        if (++ticks > 1) return;
        // The first tick overruns until the test lets it go: the deadlines that pass
        // meanwhile must be skipped, not stacked up behind it on the queue.
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return release; });
    });
    timer.start();
    // A bound on a broken timer, not a timing assertion.
    ASSERT_TRUE(test::spinUntil([&] { return timer.missedTicks() >= 3; }, 10000));
    int ticksBeforeMarker = -1;
    q.async([&] { ticksBeforeMarker = ticks; });
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    q.sync([] {});
    EXPECT_EQ(ticksBeforeMarker, 1) << "ticks were queued while one ran";

    EXPECT_TRUE(test::spinUntil([&] { return ticks >= 5; }, 10000));
    timer.cancel();
    const int stopped = ticks;
    q.sync([] {});
    EXPECT_LE(ticks - stopped, 1);
    EXPECT_FALSE(wrongQueue);
}

TEST(RepeatingTimer, ACancelIsHeardWhereverTheTimerIs)
{
    // An hour between ticks: a cancel the timer does not hear waits out that hour. The
    // rounds cancel at many points of the timer thread's start, on a thread of their own
    // so that a cancel left waiting fails the test rather than hanging it.
    struct Rounds {
        SerialQueue queue{QStringLiteral("clock")};
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
    };
    auto state = std::make_shared<Rounds>();
    std::thread rounds([state] {
        for (int round = 0; round < 3000; ++round) {
            RepeatingTimer timer(state->queue, std::chrono::hours(1), std::chrono::milliseconds(1), [] {});
            timer.start();
            for (int spin = 0; spin < (round % 300) * 20; ++spin)
                std::atomic_signal_fence(std::memory_order_seq_cst);   // not optimised away
            timer.cancel();
        }
        std::lock_guard lock(state->mutex);
        state->done = true;
        state->finished.notify_all();
    });
    std::unique_lock lock(state->mutex);
    // A bound on a broken timer, not a timing assertion.
    const bool done = state->finished.wait_for(lock, std::chrono::seconds(120), [&] { return state->done; });
    lock.unlock();
    if (done) {
        rounds.join();
    } else {
        rounds.detach();
        ADD_FAILURE() << "a cancel went unheard";
    }
}

TEST(RepeatingTimer, ATickLeftOnTheQueueByATimerDestroyedThereDoesNothing)
{
    // A timer destroyed on its own queue cannot wait there for the tick it has already
    // queued, so that tick runs once the timer is gone. Another timer takes the freed
    // place, as the allocator may well have it: a tick that still read the old timer would
    // find this one running and call its handler.
    SerialQueue q(QStringLiteral("slide"));
    alignas(RepeatingTimer) std::byte storage[sizeof(RepeatingTimer)];
    std::atomic<int> strayTicks{0};
    RepeatingTimer* successor = nullptr;
    q.sync([&] {
        auto* first = new (storage) RepeatingTimer(q, std::chrono::milliseconds(1), std::chrono::milliseconds(1), [] {});
        first->start();
        // The queue is busy with this very work, so the first tick waits behind it and the
        // deadlines after that are missed: once one is, a tick is on the queue (or handed to
        // it before the timer's thread stops).
        while (first->missedTicks() == 0) std::this_thread::yield();
        first->~RepeatingTimer();
        successor = new (storage) RepeatingTimer(q, std::chrono::hours(1), std::chrono::milliseconds(1), [&] { ++strayTicks; });
        successor->start();
    });
    q.sync([] {});   // the left tick has run
    EXPECT_EQ(strayTicks, 0) << "a tick of a destroyed timer ran the handler of what took its place";
    successor->~RepeatingTimer();
}

TEST(MainQueue, HopsBackToTheMainThread)
{
    SerialQueue q(QStringLiteral("worker"));
    std::atomic<bool> ranOnMain{false};
    q.async([&] { MainQueue::async([&] { ranOnMain = MainQueue::isCurrent(); }); });
    EXPECT_TRUE(test::spinUntil([&] { return ranOnMain.load(); }));
}
