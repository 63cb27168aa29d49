// The formatted audio ring: capacity, re-formatting, and audio handed from one thread to
// another in blocks of one size and taken in pieces of another.
#include "app/audio/engine/AEAudioRingBuffer.h"
#include "app/audio/engine/AEHostTime.h"

#include "tests/app/audio/engine/EngineTestBuffers.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

using namespace vantle;
using vantle::test::TestBufferList;

TEST(AEAudioRingBuffer, CapacityForTheUsualSliceAndChannels)
{
    // The first term is the samples, frames × channels × 4 bytes; the second is the extra room,
    // which is not a fixed share of it.
    EXPECT_EQ(AEAudioRingBufferCapacityBytes(4096, 2), 32768 + 2048);
    EXPECT_EQ(AEAudioRingBufferCapacityBytes(1000, 1), 4000 + 600);
    AEAudioRingBuffer ring;
    ASSERT_TRUE(AEAudioRingBufferInit(&ring, 4096, 2, 48000));
    // 32768 + 2048 is 34816 bytes, or 8.5 pages of 4096, which becomes 9 pages.
    EXPECT_EQ(ring.buffer.length, 36864);  // rounded up to pages
    EXPECT_EQ(ring.format.mChannelsPerFrame, 2u);
    EXPECT_EQ(ring.format.mSampleRate, 48000.0);
    EXPECT_GE(AEAudioRingBufferFreeFrames(&ring), 4096u);
    AEAudioRingBufferDestroy(&ring);
}

TEST(AEAudioRingBuffer, ChangingTheFormatEmptiesTheRing)
{
    AEAudioRingBuffer ring;
    ASSERT_TRUE(AEAudioRingBufferInit(&ring, 4096, 2, 48000));
    const std::int32_t length = ring.buffer.length;
    TestBufferList source(2, 512, 0.25f);
    const AudioTimeStamp timestamp = AETimeStampFromSampleTime(0);
    // The ring must hold something first, or finding it empty after the change would prove
    // nothing.
    ASSERT_TRUE(AEAudioRingBufferEnqueue(&ring, source.list(), &timestamp, 512));
    EXPECT_EQ(AEAudioRingBufferAvailableFrames(&ring, nullptr), 512u);

    AEAudioRingBufferSetChannelsAndRate(&ring, 1, 44100);
    EXPECT_EQ(AEAudioRingBufferAvailableFrames(&ring, nullptr), 0u);
    EXPECT_EQ(ring.format.mChannelsPerFrame, 1u);
    EXPECT_EQ(ring.format.mSampleRate, 44100.0);
    // Only the contents go; the buffer keeps its size although the new format needs less.
    EXPECT_EQ(ring.buffer.length, length);
    AEAudioRingBufferDestroy(&ring);
}

TEST(AEAudioRingBuffer, BlocksInOrderAndConsumedPiecewise)
{
    AEAudioRingBuffer ring;
    ASSERT_TRUE(AEAudioRingBufferInit(&ring, 4096, 2, 48000));
    TestBufferList a(2, 300);
    // Each sample holds its own running frame number, so a value read later tells which frame it
    // was.
    a.fillCounting(0);
    TestBufferList b(2, 300);
    b.fillCounting(300);
    AudioTimeStamp timestamp = AETimeStampFromSampleTime(0);
    ASSERT_TRUE(AEAudioRingBufferEnqueue(&ring, a.list(), &timestamp, 300));
    timestamp = AETimeStampFromSampleTime(300);
    ASSERT_TRUE(AEAudioRingBufferEnqueue(&ring, b.list(), &timestamp, 300));

    AudioTimeStamp second{};
    // Null asks for the oldest block; passing a block already returned asks for the one after it.
    AudioBufferList* first = AEAudioRingBufferFirstBufferList(&ring, nullptr, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(AEAudioRingBufferFirstBufferList(&ring, &second, first), nullptr);
    EXPECT_EQ(second.mSampleTime, 300.0);

    // Takes 250 of the first block's 300 frames: 50 + 300 remain, and the block's time moves on to
    // 250.
    AEAudioRingBufferConsumePartial(&ring, 250);
    AudioTimeStamp oldest{};
    EXPECT_EQ(AEAudioRingBufferAvailableFrames(&ring, &oldest), 350u);
    EXPECT_EQ(oldest.mSampleTime, 250.0);
    // Drops what is left of the oldest block, the 50 frames, so the next frame out is number 300.
    AEAudioRingBufferConsumeFirst(&ring);
    TestBufferList out(2, 300);
    std::uint32_t frames = 300;
    // Peeking copies without consuming, so the dequeue below still finds the same 300 frames.
    AEAudioRingBufferPeek(&ring, &frames, out.list(), &oldest);
    EXPECT_EQ(frames, 300u);
    EXPECT_EQ(out.at(0, 0), 300.0f);
    AEAudioRingBufferDequeue(&ring, &frames, out.list(), nullptr);
    EXPECT_EQ(AEAudioRingBufferAvailableFrames(&ring, nullptr), 0u);
    AEAudioRingBufferDestroy(&ring);
}

// A producer thread enqueues blocks of random lengths carrying a running sample count; a
// consumer thread dequeues pieces of other random lengths. Every frame arrives once, in
// order, in both channels, with time stamps that follow.
TEST(AEAudioRingBuffer, TwoThreadStressKeepsFramesInOrder)
{
    AEAudioRingBuffer ring;
    ASSERT_TRUE(AEAudioRingBufferInit(&ring, 4096, 2, 48000));
    constexpr std::uint64_t totalFrames = 4'000'000;
    std::thread producer([&] {
        // Fixed seeds repeat the block lengths from run to run; the interleaving of the threads
        // still varies.
        std::mt19937 random(3);
        TestBufferList block(2, 1024);
        std::uint64_t sent = 0;
        while (sent < totalFrames) {
            // Gives 1 to 1024 frames, cut to what is left so that the count ends exactly on the
            // total.
            const std::uint32_t frames = std::uint32_t(std::min<std::uint64_t>(1 + random() % 1024, totalFrames - sent));
            for (std::uint32_t n = 0; n < frames; ++n) {
                // The remainder stays below 2^24, so float holds it exactly and the consumer can
                // compare with ==.
                block.at(0, n) = float((sent + n) % 1000003);
                block.at(1, n) = -float((sent + n) % 1000003);
            }
            const AudioTimeStamp timestamp = AETimeStampFromSampleTime(double(sent));
            while (!AEAudioRingBufferEnqueue(&ring, block.list(), &timestamp, frames)) std::this_thread::yield();
            sent += frames;
        }
    });
    std::mt19937 random(4);
    TestBufferList out(2, 1500);
    std::uint64_t received = 0;
    // Mismatches are counted, not asserted in the loop: an ASSERT returning early would destroy a
    // thread not yet joined, which ends the process.
    std::uint64_t wrongSamples = 0;
    std::uint64_t wrongTimes = 0;
    while (received < totalFrames) {
        // Up to 1500 frames, more than the longest block of 1024, so a single dequeue can span
        // several blocks.
        std::uint32_t frames = 1 + random() % 1500;
        AudioTimeStamp timestamp{};
        AEAudioRingBufferDequeue(&ring, &frames, out.list(), &timestamp);
        // Nothing was queued yet, so neither the time stamp nor the samples may be judged.
        if (frames == 0) {
            std::this_thread::yield();
            continue;
        }
        // The producer stamps each block with the frames sent before it, so a piece starting
        // inside a block must have its time moved on to match.
        wrongTimes += timestamp.mSampleTime != double(received);
        for (std::uint32_t n = 0; n < frames; ++n) {
            const float expected = float((received + n) % 1000003);
            wrongSamples += out.at(0, n) != expected || out.at(1, n) != -expected;
        }
        received += frames;
    }
    producer.join();
    EXPECT_EQ(wrongSamples, 0u);
    EXPECT_EQ(wrongTimes, 0u);
    EXPECT_EQ(received, totalFrames);
    AEAudioRingBufferDestroy(&ring);
}
