// Work shared out over the helpers: every index is worked exactly once, the first failing
// index's error is the one reported, and runs started from inside a run or from several
// threads at once finish without waiting on one another.
#include "platform/core/JsonParallel.h"
#include "platform/core/ParallelWork.h"
#include "platform/core/ThreadPriority.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace vantle;

TEST(ParallelWork, EveryIndexIsWorkedExactlyOnce)
{
    struct Case {
        size_t count;
        size_t perChunk;
    };
    for (const Case c : {Case{0, 16}, Case{1, 16}, Case{127, 16}, Case{128, 16}, Case{1000, 16}, Case{1001, 7}, Case{300, 1}}) {
        SCOPED_TRACE(testing::Message() << c.count << " in chunks of " << c.perChunk);
        std::vector<std::atomic<int>> seen(c.count);
        parallel::forEachIndex(c.count, [&](size_t i) { ++seen[i]; }, c.perChunk);
        for (size_t i = 0; i < c.count; ++i) ASSERT_EQ(seen[i].load(), 1) << i;
    }
}

TEST(ParallelWork, ALongRunIsSharedOutAndALaterOneReusesTheHelpers)
{
    if (parallel::helperCount() == 0) GTEST_SKIP() << "a machine with one processor has no helpers";
    std::set<std::thread::id> helpers;
    for (int run = 0; run < 3; ++run) {
        std::mutex lock;
        std::condition_variable joined;
        std::set<std::thread::id> threads;
        parallel::forEachIndex(400, [&](size_t) {
            std::unique_lock<std::mutex> guard(lock);
            threads.insert(std::this_thread::get_id());
            joined.notify_all();
            // Every index waits for a second thread, so however late the helpers wake on a
            // busy machine the caller cannot finish the run alone. The bound only ends a run
            // no helper ever joins.
            joined.wait_for(guard, std::chrono::seconds(60), [&] { return threads.size() > 1; });
        });
        EXPECT_GT(threads.size(), 1u) << "run " << run;
        threads.erase(std::this_thread::get_id());
        helpers.insert(threads.begin(), threads.end());
    }
    // The same helpers serve every run: no thread is started per run.
    EXPECT_LE(helpers.size(), parallel::helperCount());
}

TEST(ParallelWork, ARealTimeThreadsWorkRunsOnRealTimeHelpersOfItsOwn)
{
    if (parallel::helperCount() == 0) GTEST_SKIP() << "a machine with one processor has no helpers";
    // The policies of the threads that worked a run, the caller's own left out.
    const auto policiesOfARun = [] {
        std::mutex lock;
        std::condition_variable joined;
        std::set<std::thread::id> threads;
        std::set<int> policies;
        const std::thread::id caller = std::this_thread::get_id();
        parallel::forEachIndex(400, [&](size_t) {
            std::unique_lock<std::mutex> guard(lock);
            threads.insert(std::this_thread::get_id());
            if (std::this_thread::get_id() != caller) policies.insert(sched_getscheduler(0) & ~SCHED_RESET_ON_FORK);
            joined.notify_all();
            joined.wait_for(guard, std::chrono::seconds(60), [&] { return threads.size() > 1; });
        });
        return policies;
    };
    std::set<int> raised;
    bool granted = false;
    ThreadPriority::setRaising(true);
    std::thread([&] {
        granted = ThreadPriority::raiseCurrentThread(ThreadPriority::frameWork) == ThreadPriority::Granted::Realtime;
        if (granted) raised = policiesOfARun();
    }).join();
    ThreadPriority::setRaising(false);
    if (!granted) GTEST_SKIP() << "this process may not use real-time scheduling";
    EXPECT_EQ(raised, std::set<int>{SCHED_FIFO});
    // A thread at normal priority (opening a document) never gets real-time helpers.
    EXPECT_EQ(policiesOfARun(), std::set<int>{SCHED_OTHER});
}

TEST(ParallelWork, TheFirstFailingIndexIsReported)
{
    for (const std::vector<size_t> failing : {std::vector<size_t>{999}, {3, 700}, {500, 40, 41}}) {
        size_t first = *std::min_element(failing.begin(), failing.end());
        SCOPED_TRACE(testing::Message() << "first failing " << first);
        std::atomic<size_t> worked{0};
        try {
            parallel::forEachIndex(1000, [&](size_t i) {
                ++worked;
                if (std::find(failing.begin(), failing.end(), i) != failing.end()) throw std::runtime_error(std::to_string(i));
            });
            FAIL() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), std::to_string(first));
        }
        // A failing index stops its own chunk only.
        EXPECT_GT(worked.load(), 900u);
    }
}

TEST(ParallelWork, RunsInsideARunAndFromSeveralThreadsFinish)
{
    std::atomic<size_t> inner{0};
    parallel::forEachIndex(200, [&](size_t) { parallel::forEachIndex(200, [&](size_t) { ++inner; }); });
    EXPECT_EQ(inner.load(), 200u * 200u);

    std::atomic<size_t> total{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t)
        callers.emplace_back([&] {
            for (int run = 0; run < 20; ++run) parallel::forEachIndex(300, [&](size_t) { ++total; });
        });
    for (std::thread& caller : callers) caller.join();
    EXPECT_EQ(total.load(), 4u * 20u * 300u);
}

TEST(JsonParallel, DiscardEmptiesLongAndShortValues)
{
    Json script = Json::object();
    script["cards"] = Json::array();
    for (int i = 0; i < 500; ++i) script["cards"].push_back(Json{{"id", i}, {"text", std::string(64, 'x')}});
    script["info"] = Json{{"description", "talk"}};
    for (Json value : {script, script["cards"], Json("text"), Json::array()}) {
        json::discard(value);
        EXPECT_TRUE(value.is_null());
    }
}
