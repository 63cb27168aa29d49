// Audio buffer lists stored as blocks in the byte ring: layout and alignment, partial
// consumption, reading across blocks, counting, free space, and blocks wrapping the end.
#include "app/audio/engine/AEAudioDescription.h"
#include "app/audio/engine/AEHostTime.h"
#include "app/audio/engine/TPCircularBufferAudioBlock.h"

#include "tests/app/audio/engine/EngineTestBuffers.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace vantle;
using vantle::test::TestBufferList;

namespace {

// Null passes this check as well, since 0 % 16 is 0, so the tests assert that a list pointer is
// not null before they check its alignment.
bool aligned16(const void* pointer)
{
    return reinterpret_cast<std::uintptr_t>(pointer) % 16 == 0;
}

// Each test gets a fresh ring of 65536 bytes and a two-channel format. Blocks go in through
// enqueue() or a reserve followed by a produce, and come out through the first-list, read, take or
// consume calls. fillCount shows how many bytes of the ring are occupied in between.
class AudioBlocks : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, but TearDown() still follows.
    void SetUp() override { ASSERT_TRUE(TPCircularBufferInit(&ring, 65536)); }
    void TearDown() override { TPCircularBufferDestroy(&ring); }

    // Copies the first `frames` frames of the source into one new block whose time stamp carries a
    // sample time and nothing else. Returns false when the block does not fit.
    bool enqueue(TestBufferList& source, std::uint32_t frames, double sampleTime)
    {
        const AudioTimeStamp timestamp = AETimeStampFromSampleTime(sampleTime);
        return TPCircularBufferCopyInAudioBufferList(&ring, source.list(), &timestamp, frames, &format);
    }

    TPCircularBuffer ring;
    AudioStreamBasicDescription format = AEAudioDescriptionMake(2, 48000);
};

} // namespace

TEST_F(AudioBlocks, StereoBlockLayout)
{
    TestBufferList source(2, 512);
    source.fillCounting(0);
    ASSERT_TRUE(enqueue(source, 512, 0));
    // 512 frames of 4-byte samples are 2048 bytes per channel. A header with room for one buffer
    // takes 96 bytes and the second buffer's entry 16 more, so the block is 96 + 16 + 4096 = 4208
    // bytes.
    EXPECT_EQ(ring.fillCount.load(), std::int32_t(96 + 16 + 2 * 2048));

    AudioTimeStamp timestamp{};
    AudioBufferList* list = TPCircularBufferFirstBufferList(&ring, &timestamp);
    ASSERT_NE(list, nullptr);
    // The list sits 72 bytes into its block, so stepping back 72 gives the block's start, which
    // has to lie on a 16-byte boundary.
    EXPECT_TRUE(aligned16(reinterpret_cast<char*>(list) - 72));
    ASSERT_EQ(list->mNumberBuffers, 2u);
    for (std::uint32_t c = 0; c < 2; ++c) {
        EXPECT_EQ(list->mBuffers[c].mNumberChannels, 1u);
        EXPECT_EQ(list->mBuffers[c].mDataByteSize, 2048u);
        EXPECT_TRUE(aligned16(list->mBuffers[c].mData));
        // Comparing the last sample of each channel shows that neither channel was cut short or
        // overwritten by its neighbour.
        EXPECT_EQ(static_cast<float*>(list->mBuffers[c].mData)[511], source.at(c, 511));
    }
    EXPECT_EQ(timestamp.mFlags, std::uint32_t(AudioTimeStamp::sampleTimeValid));
}

TEST_F(AudioBlocks, CopyInOfNothingStoresNothing)
{
    TestBufferList source(2, 16);
    EXPECT_TRUE(enqueue(source, 0, 0));
    // A missing list counts as success, just like zero frames: there is nothing to store, so
    // nothing can fail.
    EXPECT_TRUE(TPCircularBufferCopyInAudioBufferList(&ring, nullptr, nullptr, 16, &format));
    EXPECT_EQ(ring.fillCount.load(), 0);
}

TEST_F(AudioBlocks, AllFramesTakesTheFirstBuffersBytes)
{
    TestBufferList source(2, 100);
    ASSERT_TRUE(TPCircularBufferCopyInAudioBufferList(&ring, source.list(), nullptr, TPCircularBufferAllFrames, &format));
    // 400 bytes in each buffer of a non-interleaved list: 100 frames.
    EXPECT_EQ(TPCircularBufferCountFrames(&ring, nullptr, &format), 100u);
}

// Taking any number of frames from a block leaves the rest, in place, with the header and
// every buffer still on 16-byte boundaries and the time stamps moved on.
TEST_F(AudioBlocks, PartialConsumeKeepsAlignmentAndContent)
{
    // The format describes one channel while the list holds two buffers. Frames are counted per
    // buffer, so `taken` frames remove taken * 4 bytes from each of the two.
    const AudioStreamBasicDescription mono = AEAudioDescriptionMake(1, 48000);
    TestBufferList source(2, 512);
    source.fillCounting(1000);
    const std::uint64_t hostStart = 5'000'000'000ull;
    // Stops at 511 so that at least one frame is left; taking all 512 would leave no block to
    // inspect.
    for (std::uint32_t taken = 1; taken < 512; ++taken) {
        TPCircularBufferDiscardAll(&ring);
        AudioTimeStamp timestamp = AETimeStampFromSampleTime(10'000);
        timestamp.mHostTime = hostStart;
        timestamp.mFlags |= AudioTimeStamp::hostTimeValid;
        ASSERT_TRUE(TPCircularBufferCopyInAudioBufferList(&ring, source.list(), &timestamp, 512, &mono));

        TPCircularBufferConsumeNextBufferListPartial(&ring, std::int32_t(taken), &mono);
        AudioTimeStamp after{};
        AudioBufferList* list = TPCircularBufferFirstBufferList(&ring, &after);
        ASSERT_NE(list, nullptr);
        // After one frame is taken, the next unread sample lies 4 bytes past a boundary. Header
        // and data must still be aligned with that sample first, so merely moving the data pointer
        // forward would not pass.
        ASSERT_TRUE(aligned16(reinterpret_cast<char*>(list) - 72)) << taken;
        ASSERT_EQ(list->mBuffers[0].mDataByteSize, (512 - taken) * 4);
        for (std::uint32_t c = 0; c < 2; ++c) {
            const auto* samples = static_cast<const float*>(list->mBuffers[c].mData);
            ASSERT_EQ(samples[0], source.at(c, taken)) << taken;
            // The old last sample moves down by `taken`: with 511 frames taken it is samples[0],
            // the only one left.
            ASSERT_EQ(samples[511 - taken], source.at(c, 511)) << taken;
        }
        EXPECT_EQ(after.mSampleTime, 10'000.0 + taken);
        // The host time advances by the duration of the frames taken. 480 frames, for example, add
        // the ticks of 0.01 seconds.
        EXPECT_EQ(after.mHostTime, hostStart + AEHostTicksFromSeconds(taken / 48000.0));
        EXPECT_EQ(TPCircularBufferCountFrames(&ring, nullptr, &mono), 512 - taken);
    }
}

TEST_F(AudioBlocks, TakingPartOfABlockLeavesTheRestLater)
{
    TestBufferList source(2, 512);
    source.fillCounting(0);
    ASSERT_TRUE(enqueue(source, 512, 0));
    TestBufferList out(2, 100);
    std::uint32_t frames = 100;
    AudioTimeStamp timestamp{};
    // `frames` goes in as the number wanted and comes back as the number delivered.
    TPCircularBufferTakeFrames(&ring, &frames, out.list(), &timestamp, &format);
    EXPECT_EQ(frames, 100u);
    EXPECT_EQ(timestamp.mSampleTime, 0.0);
    EXPECT_EQ(out.at(1, 99), source.at(1, 99));

    AudioTimeStamp rest{};
    EXPECT_EQ(TPCircularBufferCountFrames(&ring, &rest, &format), 412u);
    // The stamp handed out belonged to frame 0; the remaining 412 frames now start at sample time
    // 100.
    EXPECT_EQ(rest.mSampleTime, 100.0);
}

TEST_F(AudioBlocks, ReadingSpansBlocksAndTakingEmptiesTheRing)
{
    TestBufferList first(2, 512);
    first.fillCounting(0);
    TestBufferList second(2, 512);
    second.fillCounting(512);
    ASSERT_TRUE(enqueue(first, 512, 0));
    ASSERT_TRUE(enqueue(second, 512, 512));

    TestBufferList out(2, 1024);
    std::uint32_t frames = 1024;
    // Reading copies without consuming, which is why the count below is still 1024.
    TPCircularBufferReadFrames(&ring, &frames, out.list(), nullptr, &format);
    EXPECT_EQ(frames, 1024u);
    // The second block continues the first one's numbering at 512, so sample n equals n across the
    // border. Steps of 97 check six samples in the first block and five in the second.
    for (std::uint32_t n = 0; n < 1024; n += 97) EXPECT_EQ(out.at(0, n), float(n));
    EXPECT_EQ(TPCircularBufferCountFrames(&ring, nullptr, &format), 1024u);

    frames = 2000;
    // Without an output list the frames are simply dropped. Asking for 2000 empties the ring and
    // reports the 1024 that were there.
    TPCircularBufferTakeFrames(&ring, &frames, nullptr, nullptr, &format);
    EXPECT_EQ(frames, 1024u);
    EXPECT_EQ(ring.fillCount.load(), 0);

    // The stamp starts out valid so that the cleared flags below prove an empty ring overwrites
    // it.
    AudioTimeStamp timestamp = AETimeStampFromSampleTime(3);
    frames = 10;
    TPCircularBufferTakeFrames(&ring, &frames, out.list(), &timestamp, &format);
    EXPECT_EQ(frames, 0u);
    EXPECT_EQ(timestamp.mFlags, 0u);
}

TEST_F(AudioBlocks, ContiguousFramesStopAtAGap)
{
    TestBufferList source(2, 256);
    ASSERT_TRUE(enqueue(source, 256, 0));
    ASSERT_TRUE(enqueue(source, 256, 256));
    ASSERT_TRUE(enqueue(source, 256, 513));   // one frame late: within a tolerance of 1
    ASSERT_TRUE(enqueue(source, 256, 5000));  // a gap
    // The third block starts at 513 where 512 was due, so zero tolerance counts only the first two
    // blocks. A tolerance of 1 accepts it, but the fourth, due at 769, starts at 5000.
    EXPECT_EQ(TPCircularBufferCountContiguousFrames(&ring, nullptr, &format, 0, 0), 512u);
    EXPECT_EQ(TPCircularBufferCountContiguousFrames(&ring, nullptr, &format, 1, 0), 768u);
    EXPECT_EQ(TPCircularBufferCountContiguousFrames(&ring, nullptr, &format, TPCircularBufferAnyTolerance, 0), 1024u);
}

TEST_F(AudioBlocks, ContiguousFramesFollowAWrappingSampleClock)
{
    TestBufferList source(2, 256);
    ASSERT_TRUE(enqueue(source, 256, 1792));
    ASSERT_TRUE(enqueue(source, 256, 0));  // the clock wrapped at 2048
    // The last argument is the length at which the sample clock wraps. 1792 + 256 = 2048 becomes
    // 0, which is where the second block starts; with no wrap length given, 2048 is expected and
    // the count stops at 256.
    EXPECT_EQ(TPCircularBufferCountContiguousFrames(&ring, nullptr, &format, 0, 2048), 512u);
    EXPECT_EQ(TPCircularBufferCountContiguousFrames(&ring, nullptr, &format, 0, 0), 256u);
}

// What FreeFrames promises fits, and one frame more does not.
TEST_F(AudioBlocks, FreeFramesIsWhatAReserveCanTake)
{
    TestBufferList source(2, 1000);
    // A 1000-frame block takes 112 + 2 * 4000 = 8112 bytes, so eight fit into 65536 and the ninth
    // does not. The bound of 80 only keeps the loop finite.
    for (int filled = 0; filled < 80; ++filled) {
        const std::uint32_t free = TPCircularBufferFreeFrames(&ring, &format);
        if (free == 0) break;
        AudioBufferList* reserved = TPCircularBufferReserveAudioBufferListForFormat(&ring, &format, free, nullptr);
        ASSERT_NE(reserved, nullptr) << filled;
        // The first reservation was never produced, so it takes no space and this one is measured
        // against the same free room. Four frames are 16 bytes per channel, one full alignment
        // step past the promise.
        EXPECT_EQ(TPCircularBufferReserveAudioBufferListForFormat(&ring, &format, free + 4, nullptr), nullptr);
        if (free < 1000) {
            EXPECT_FALSE(enqueue(source, 1000, 0));
            return;
        }
        ASSERT_TRUE(enqueue(source, 1000, filled * 1000));
    }
    FAIL() << "the ring never filled";
}

TEST_F(AudioBlocks, ReserveThenProduceWithFewerFrames)
{
    const AudioTimeStamp timestamp = AETimeStampFromSampleTime(42);
    AudioBufferList* reserved = TPCircularBufferReserveAudioBufferListForFormat(&ring, &format, 512, &timestamp);
    ASSERT_NE(reserved, nullptr);
    // A reservation stays invisible to the reading side until it is produced.
    EXPECT_EQ(ring.fillCount.load(), 0);
    for (std::uint32_t c = 0; c < 2; ++c) {
        EXPECT_TRUE(aligned16(reserved->mBuffers[c].mData));
        // Shrinking the byte size from 2048 to 400 before producing is what tells the ring that
        // only 100 frames were written.
        reserved->mBuffers[c].mDataByteSize = 100 * 4;
        static_cast<float*>(reserved->mBuffers[c].mData)[99] = 7.0f + float(c);
    }
    // Passing no time stamp keeps the one given with the reservation, hence the 42 below.
    TPCircularBufferProduceAudioBufferList(&ring, nullptr);
    AudioTimeStamp stored{};
    EXPECT_EQ(TPCircularBufferCountFrames(&ring, &stored, &format), 100u);
    EXPECT_EQ(stored.mSampleTime, 42.0);
    TestBufferList out(2, 100);
    std::uint32_t frames = 100;
    TPCircularBufferTakeFrames(&ring, &frames, out.list(), nullptr, &format);
    EXPECT_EQ(out.at(1, 99), 8.0f);
}

TEST_F(AudioBlocks, RefusesBlocksThatCannotFit)
{
    // Twice this size no longer fits in 32 bits, so a total worked out in 32 bits would wrap round
    // instead of being seen as too large.
    EXPECT_EQ(TPCircularBufferReserveAudioBufferList(&ring, 2, 0xfffffff0u, nullptr), nullptr);
    EXPECT_EQ(TPCircularBufferReserveAudioBufferList(&ring, 0, 16, nullptr), nullptr);
    EXPECT_EQ(ring.fillCount.load(), 0);
}

// A small ring cycled many times: blocks straddle the end of the mapping at every phase
// and still come out whole.
TEST(AudioBlocksWrap, BlocksCrossTheEndOfTheMappingIntact)
{
    TPCircularBuffer ring;
    ASSERT_TRUE(TPCircularBufferInit(&ring, 4096));
    const AudioStreamBasicDescription format = AEAudioDescriptionMake(2, 48000);
    double expectedNext = 0;
    double sampleTime = 0;
    for (int round = 0; round < 2000; ++round) {
        // Sizes run from 1 to 200 frames. 37 and 200 share no factor, so every 200 rounds use each
        // size once. The largest block, 112 + 2 * 800 = 1712 bytes, still fits the ring.
        const std::uint32_t frames = 1 + std::uint32_t(round * 37 % 200);
        TestBufferList source(2, frames);
        source.fillCounting(float(round));
        const AudioTimeStamp timestamp = AETimeStampFromSampleTime(sampleTime);
        ASSERT_TRUE(TPCircularBufferCopyInAudioBufferList(&ring, source.list(), &timestamp, frames, &format)) << round;
        sampleTime += frames;

        TestBufferList out(2, frames);
        std::uint32_t taken = frames;
        AudioTimeStamp read{};
        TPCircularBufferTakeFrames(&ring, &taken, out.list(), &read, &format);
        ASSERT_EQ(taken, frames);
        // Each round drains what it stored, so the stamp read back must be the total of all frames
        // in earlier rounds.
        ASSERT_EQ(read.mSampleTime, expectedNext);
        ASSERT_EQ(out.channel(0), source.channel(0)) << round;
        ASSERT_EQ(out.channel(1), source.channel(1)) << round;
        expectedNext += frames;
    }
    TPCircularBufferDestroy(&ring);
}
