/*
 * Checks that concurrent callers get the same serial queue, that its tasks run one by one in
 * submission order, and that the queue assertion ends the process off the queue.
 */
#include "app/render/RenderQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

using namespace vantle;

TEST(RenderQueue, IsOneQueueWhicheverThreadAsksFirst)
{
    std::vector<std::thread> threads;
    std::vector<SerialQueue*> seen(8);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] { seen[i] = &renderQueue(); });
    for (auto& thread : threads)
        thread.join();
    for (SerialQueue* queue : seen)
        EXPECT_EQ(queue, &renderQueue());
    EXPECT_EQ(renderQueue().label(), "SceneRenderer queue");
}

TEST(RenderQueue, RunsSubmittedWorkInOrderOneAtATime)
{
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    std::promise<void> finished;
    for (int i = 0; i < 100; ++i)
        renderQueueAsync([&, i] {
            // A previous count other than zero means another task is still inside.
            if (running.fetch_add(1) != 0)
                overlapped = true;
            assertOnRenderQueue();
            order.push_back(i);
            running.fetch_sub(1);
            if (i == 99)
                finished.set_value();
        });
    // The tasks capture locals by reference, so the test must not leave before the last one has
    // run.
    finished.get_future().wait();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_FALSE(overlapped);
}

TEST(RenderQueueDeathTest, RenderStateOffTheQueueStopsTheProcess)
{
    // This style starts the test binary afresh for the child, as a plain fork copies only the
    // calling thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(assertOnRenderQueue(), "");
}
