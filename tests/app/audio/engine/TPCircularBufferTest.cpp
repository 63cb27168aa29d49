// The double-mapped byte ring: page rounding, seamless wrap at every offset, full and
// empty rings, and a two-thread stress whose bytes must arrive in order.
#include "app/audio/engine/TPCircularBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace vantle;

namespace {

// The fixture only owns and destroys the ring; each test initialises it with the length it needs.
// TearDown() therefore also runs on rings that were refused, so destroying one without memory has
// to be harmless.
class Ring : public ::testing::Test {
protected:
    void TearDown() override { TPCircularBufferDestroy(&ring); }
    TPCircularBuffer ring;
};

} // namespace

TEST_F(Ring, LengthIsRoundedUpToPages)
{
    // The page size is asked of the system because it is not 4096 everywhere.
    const long page = sysconf(_SC_PAGESIZE);
    ASSERT_TRUE(TPCircularBufferInit(&ring, 1));
    EXPECT_EQ(ring.length, page);
    EXPECT_TRUE(ring.atomic);
    TPCircularBufferDestroy(&ring);
    // Destroy clears the pointer, and the same record can then be initialised again, as happens
    // next.
    EXPECT_EQ(ring.buffer, nullptr);

    // One byte over a page costs a whole second page: with 4096-byte pages, 4097 becomes 8192.
    ASSERT_TRUE(TPCircularBufferInit(&ring, std::int32_t(page) + 1));
    EXPECT_EQ(ring.length, 2 * page);
}

TEST_F(Ring, RefusesAnEmptyLength)
{
    EXPECT_FALSE(TPCircularBufferInit(&ring, 0));
    // The length is signed, so a negative value has to be refused as well as zero.
    EXPECT_FALSE(TPCircularBufferInit(&ring, -5));
    EXPECT_EQ(ring.buffer, nullptr);
}

TEST(RingDeathTest, StopsOnARecordOfAnotherLayout)
{
    TPCircularBuffer ring;
    // The caller passes the size of the record it knows; 8 bytes more stands for code built
    // against a different layout. The death test runs the call in a child process, so the abort
    // does not end the test program.
    EXPECT_DEATH(_TPCircularBufferInit(&ring, 64, sizeof(TPCircularBuffer) + 8), "Header version mismatch");
}

TEST_F(Ring, SecondViewShowsTheSameMemory)
{
    ASSERT_TRUE(TPCircularBufferInit(&ring, 4096));
    auto* bytes = static_cast<unsigned char*>(ring.buffer);
    bytes[0] = 0x5a;
    // The second view begins at ring.length, so this is byte 0 again. The check further down goes
    // the other way, writing through the second view and reading through the first.
    EXPECT_EQ(bytes[ring.length], 0x5a);
    bytes[2 * ring.length - 1] = 0xa5;
    EXPECT_EQ(bytes[ring.length - 1], 0xa5);
}

// Every start offset, with a span long enough to cross the end from each of them.
TEST_F(Ring, WritesAndReadsSeamlesslyFromEveryOffset)
{
    ASSERT_TRUE(TPCircularBufferInit(&ring, 4096));
    const std::uint32_t span = 3001;
    std::vector<unsigned char> pattern(span);
    std::vector<unsigned char> readBack(span);
    for (std::int32_t offset = 0; offset < ring.length; ++offset) {
        // Bring head and tail to `offset` with the ring empty.
        const std::uint32_t advance = std::uint32_t((offset - ring.head + ring.length) % ring.length);
        // Advancing moves only the indexes. With head at 3001 and offset 1, (1 - 3001 + 4096) %
        // 4096 = 1096 bytes bring it to 4097, which wraps to 1.
        TPCircularBufferProduce(&ring, advance);
        TPCircularBufferConsume(&ring, advance);
        ASSERT_EQ(ring.head, offset);
        ASSERT_EQ(ring.tail, offset);

        // The value at any given ring position changes by 6 from one round to the next, so bytes
        // left over from the round before cannot pass as new ones.
        for (std::uint32_t i = 0; i < span; ++i) pattern[i] = static_cast<unsigned char>(offset * 7 + i);
        ASSERT_TRUE(TPCircularBufferProduceBytes(&ring, pattern.data(), span));
        std::uint32_t filled = 0;
        void* tail = TPCircularBufferTail(&ring, &filled);
        ASSERT_NE(tail, nullptr);
        ASSERT_EQ(filled, span);
        std::memcpy(readBack.data(), tail, span);
        ASSERT_EQ(readBack, pattern) << "offset " << offset;
        TPCircularBufferConsume(&ring, span);
    }
}

TEST_F(Ring, FullAndEmptyRings)
{
    ASSERT_TRUE(TPCircularBufferInit(&ring, 4096));
    std::uint32_t available = 0;
    EXPECT_EQ(TPCircularBufferTail(&ring, &available), nullptr);
    EXPECT_EQ(available, 0u);
    EXPECT_NE(TPCircularBufferHead(&ring, &available), nullptr);
    EXPECT_EQ(available, std::uint32_t(ring.length));

    // Head and tail are at the same index in a full ring as in an empty one; only the fill count
    // tells the two apart.
    TPCircularBufferProduce(&ring, std::uint32_t(ring.length));
    EXPECT_EQ(TPCircularBufferHead(&ring, &available), nullptr);
    EXPECT_EQ(available, 0u);
    std::vector<unsigned char> one(1);
    EXPECT_FALSE(TPCircularBufferProduceBytes(&ring, one.data(), 1));

    TPCircularBufferDiscardAll(&ring);
    EXPECT_EQ(ring.fillCount.load(), 0);
    EXPECT_EQ(TPCircularBufferTail(&ring, &available), nullptr);
}

// One producer and one consumer thread, chunks of random sizes: every byte arrives once,
// in order (a running sequence), and the checksums agree.
TEST_F(Ring, TwoThreadStressKeepsEveryByteInOrder)
{
    ASSERT_TRUE(TPCircularBufferInit(&ring, 8192));
    // 64 MiB, which goes round a ring of 8192 bytes 8192 times.
    constexpr std::uint64_t totalBytes = 64ull << 20;
    // Written by the producer thread alone and read here only after join(), so it needs no atomic.
    std::uint64_t producedSum = 0;
    std::thread producer([&] {
        std::mt19937 random(1);
        std::uint64_t sent = 0;
        while (sent < totalBytes) {
            const std::uint32_t want = std::uint32_t(std::min<std::uint64_t>(1 + random() % 3000, totalBytes - sent));
            std::uint32_t space = 0;
            auto* head = static_cast<unsigned char*>(TPCircularBufferHead(&ring, &space));
            // Waits until the whole chunk fits, then tries again with a new random size. At most
            // 3000 bytes are wanted, so an 8192-byte ring can always make room.
            if (!head || space < want) {
                std::this_thread::yield();
                continue;
            }
            for (std::uint32_t i = 0; i < want; ++i) {
                // Each byte depends only on its position in the stream, so the consumer can
                // recompute it however the chunks were cut.
                const auto byte = static_cast<unsigned char>((sent + i) * 2654435761u >> 13);
                head[i] = byte;
                producedSum += byte;
            }
            // Publishes the chunk only after all its bytes are written; the consumer may read them
            // from here on.
            TPCircularBufferProduce(&ring, want);
            sent += want;
        }
    });
    std::uint64_t received = 0;
    std::uint64_t consumedSum = 0;
    std::uint64_t outOfOrder = 0;
    std::mt19937 random(2);
    while (received < totalBytes) {
        std::uint32_t filled = 0;
        auto* tail = static_cast<const unsigned char*>(TPCircularBufferTail(&ring, &filled));
        if (!tail) {
            std::this_thread::yield();
            continue;
        }
        const std::uint32_t take = std::min<std::uint32_t>(filled, 1 + random() % 4000);
        for (std::uint32_t i = 0; i < take; ++i) {
            const auto expected = static_cast<unsigned char>((received + i) * 2654435761u >> 13);
            // Mismatches are counted, not asserted: leaving the test early would destroy a thread
            // that is still joinable, which terminates the program.
            outOfOrder += tail[i] != expected;
            consumedSum += tail[i];
        }
        // Gives the space back to the producer, so it must come after the last read through
        // `tail`.
        TPCircularBufferConsume(&ring, take);
        received += take;
    }
    producer.join();
    EXPECT_EQ(outOfOrder, 0u);
    EXPECT_EQ(consumedSum, producedSum);
    EXPECT_EQ(ring.fillCount.load(), 0);
}
