// The encoder's queue: what does not fit is dropped, and each gap is counted once.
#include "recording-service/DroppingQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantle {
namespace {

std::vector<std::size_t> gaps(DroppingQueue<int>& queue)
{
    std::vector<std::size_t> all;
    for (const auto& entry : queue.take()) all.push_back(entry.droppedBefore);
    return all;
}

TEST(DroppingQueue, EachRunOfDroppedItemsIsCarriedOnceByTheItemThatEndsIt)
{
    DroppingQueue<int> queue(2);
    EXPECT_TRUE(queue.push(1));
    EXPECT_TRUE(queue.push(2));
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(queue.push(3 + i)) << "full";
    EXPECT_EQ(gaps(queue), (std::vector<std::size_t>{0, 0}));
    EXPECT_TRUE(queue.empty());

    // The next item in after the gap carries it; the one after starts a new count.
    EXPECT_TRUE(queue.push(8));
    EXPECT_TRUE(queue.push(9));
    EXPECT_FALSE(queue.push(10));
    const auto taken = queue.take();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].item, 8);
    EXPECT_EQ(taken[0].droppedBefore, 5u);
    EXPECT_EQ(taken[1].droppedBefore, 0u);

    // A gap nothing got in after is still there to be told at the end, once.
    EXPECT_EQ(queue.takeOpenGap(), 1u);
    EXPECT_EQ(queue.takeOpenGap(), 0u);
    EXPECT_TRUE(queue.push(11));
    EXPECT_EQ(gaps(queue), (std::vector<std::size_t>{0}));
}

} // namespace
} // namespace vantle
