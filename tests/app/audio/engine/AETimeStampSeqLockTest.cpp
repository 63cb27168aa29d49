/*
 * Checks that a time stamp armed by one thread can be read and consumed by another without being
 * torn or dropping a newer one. A read hands back the stamp together with a generation, and
 * consume takes that generation to clear just the stamp that was read. The first test walks
 * through this on one thread; the second races a writer against a reader.
 */
#include "app/audio/engine/AETimeStampSeqLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace vantle {
namespace {

// Ties the host time to the sample time, so fields from two different writes would not match: k =
// 7 gives 7.0 and 22.
AudioTimeStamp stamp(std::uint64_t k)
{
    AudioTimeStamp s;
    s.mSampleTime = double(k);
    s.mHostTime = k * 3 + 1;
    s.mFlags = AudioTimeStamp::sampleTimeValid | AudioTimeStamp::hostTimeValid;
    return s;
}

TEST(AETimeStampSeqLockTest, ArmedStampsAreReadUntilConsumed)
{
    AETimeStampSeqLock lock;
    AudioTimeStamp read;
    std::uint64_t generation = 0;
    EXPECT_FALSE(lock.armed());
    ASSERT_TRUE(lock.read(&read, &generation));
    EXPECT_EQ(read.mFlags, 0u);

    lock.arm(stamp(7));
    EXPECT_TRUE(lock.armed());
    ASSERT_TRUE(lock.read(&read, &generation));
    EXPECT_EQ(read.mHostTime, 22u);
    lock.consume(generation);
    EXPECT_FALSE(lock.armed());
    ASSERT_TRUE(lock.read(&read, &generation));
    EXPECT_EQ(read.mFlags, 0u);  // consumed reads as all zero

    // A stamp armed after the reader's read is not lost by the reader's consume of the old one.
    lock.arm(stamp(8));
    ASSERT_TRUE(lock.read(&read, &generation));
    lock.arm(stamp(9));
    lock.consume(generation);
    EXPECT_TRUE(lock.armed());
    ASSERT_TRUE(lock.read(&read, &generation));
    EXPECT_EQ(read.mSampleTime, 9.0);

    lock.disarm();
    EXPECT_FALSE(lock.armed());
}

TEST(AETimeStampSeqLockTest, AReaderNeverSeesATornStamp)
{
    AETimeStampSeqLock lock;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (std::uint64_t k = 1; k < 2'000'000; ++k) lock.arm(stamp(k));
        done = true;
    });
    std::uint64_t reads = 0, refused = 0;
    while (!done) {
        AudioTimeStamp read;
        std::uint64_t generation = 0;
        // A read may be refused while a write is under way; there is then no stamp to check, so
        // the loop tries again.
        if (!lock.read(&read, &generation)) {
            ++refused;
            continue;
        }
        ++reads;
        // Before the first arm the stamp is all zero, which would fail the relation, as 0 * 3 + 1
        // is 1.
        if (read.mFlags != 0) {
            ASSERT_EQ(read.mHostTime, std::uint64_t(read.mSampleTime) * 3 + 1);
        }
    }
    writer.join();
    EXPECT_GT(reads, 0u);
}

} // namespace
} // namespace vantle
