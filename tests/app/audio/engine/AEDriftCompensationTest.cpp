/*
 * Checks how surplus audio is removed when the writer of a ring runs ahead of its reader. A
 * fixture enqueues a counting signal and pulls it through the compensator, so a sample's value
 * tells which frame it was and how many were skipped before it. The compensator tracks the least
 * surplus left over a window of read frames and drops that amount at the window's end behind a
 * crossfade, or sooner when it is above a threshold. The tests therefore count frames to predict
 * the read in which a skip falls.
 */
#include "app/audio/engine/AEAudioRingBuffer.h"
#include "app/audio/engine/AEDriftCompensation.h"
#include "tests/app/audio/engine/EngineTestBuffers.h"
#include "tests/support/RealTimeTrap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vantle {
namespace {

using test::TestBufferList;

// A ring fed with a counting signal (frame k holds k), read through a compensating consumer.
class DriftFixture {
public:
    explicit DriftFixture(AEDriftCompensation::Constants constants, std::uint32_t ringFrames = 32768)
        : compensation(constants, 48000)
    {
        // EXPECT and not ASSERT, because a failing ASSERT returns from its function, which
        // GoogleTest does not support in a constructor.
        EXPECT_TRUE(AEAudioRingBufferInit(&ring, ringFrames, 1, 48000));
    }
    ~DriftFixture() { AEAudioRingBufferDestroy(&ring); }

    void produce(std::uint32_t frames)
    {
        while (frames > 0) {
            const std::uint32_t n = std::min<std::uint32_t>(frames, 4096);
            TestBufferList block(1, n);
            // A float holds whole numbers exactly up to 2^24, about 16.7 million. The runs that
            // compare samples stay below that; the ten-minute run passes it but checks only
            // counts.
            for (std::uint32_t i = 0; i < n; ++i) block.at(0, i) = float(produced_ + i);
            ASSERT_TRUE(AEAudioRingBufferEnqueue(&ring, block.list(), nullptr, n));
            produced_ += n;
            frames -= n;
        }
    }

    // One consumer read of `frames`; the output lands in `last`.
    bool pull(std::uint32_t frames)
    {
        last = std::make_unique<TestBufferList>(1, frames);
        std::uint32_t io = frames;
        // io carries the request in and the delivered count out: the full request, or 0 when the
        // pull fails.
        const bool ok = compensation.pull(&ring, &io, last->list());
        if (ok) EXPECT_EQ(io, frames);
        else EXPECT_EQ(io, 0u);
        if (compensation.lastSkip() > 0) skips.push_back(compensation.lastSkip());
        return ok;
    }

    std::uint32_t stored() { return AEAudioRingBufferAvailableFrames(&ring, nullptr); }

    AEAudioRingBuffer ring{};
    AEDriftCompensation compensation;
    std::unique_ptr<TestBufferList> last;
    std::vector<std::uint32_t> skips;

private:
    std::uint64_t produced_ = 0;
};

// Each read empties the ring, so the least surplus is 0. 1000 × 512 = 512000 frames cross five
// window ends without a skip.
TEST(AEDriftCompensationTest, ARingHoldingExactlyTheRequestNeverSkips)
{
    DriftFixture f(AEDriftCompensation::microphoneInput);
    for (int i = 0; i < 1000; ++i) {
        f.produce(512);
        ASSERT_TRUE(f.pull(512));
        ASSERT_EQ(f.last->at(0, 0), float(i * 512));
    }
    EXPECT_TRUE(f.skips.empty());
}

TEST(AEDriftCompensationTest, ASteadySurplusIsSkippedOnceAtAWindowEndBehindACrossfade)
{
    DriftFixture f(AEDriftCompensation::microphoneInput);  // window 96000, threshold 2048
    f.produce(100);
    std::uint64_t read = 0;
    int skipCycle = -1;
    for (int i = 0; i < 600; ++i) {  // three windows of 512-frame reads
        f.produce(512);
        ASSERT_TRUE(f.pull(512));
        if (f.compensation.lastSkip() > 0) {
            skipCycle = i;
            EXPECT_EQ(f.compensation.lastCrossfade(), 256u);
            // Glides from the audio without the skip (read..) into the audio after it (read + 100..).
            for (std::uint32_t n : {0u, 1u, 128u, 255u})
                EXPECT_NEAR(f.last->at(0, n), float(read + n) + 100.0f * float(n) / 255.0f, 1e-2) << n;
            EXPECT_EQ(f.last->at(0, 300), float(read + 100 + 300));
            // From here on the expected position includes the skipped frames, so a second skip or
            // a repeated frame would fail the next comparison.
            read += 100;
        } else {
            ASSERT_EQ(f.last->at(0, 0), float(read)) << i;
        }
        read += 512;
    }
    // The first window's low-water mark starts at 0; the second window's end skips.
    EXPECT_EQ(f.skips, std::vector<std::uint32_t>{100});
    // The first window overshoots by 188 × 512 − 96000 = 256 frames, which count towards the
    // second: 256 + 187 × 512 = 96000 exactly.
    EXPECT_EQ(skipCycle, 187 + 187);  // 188 reads pass the first window's 96000 frames, 187 more the second
    EXPECT_EQ(f.stored(), 0u);
}

TEST(AEDriftCompensationTest, ABurstWaitsForTheWindowEndThenTheBacklogGoesAtOnce)
{
    DriftFixture f(AEDriftCompensation::bufferQueueChannel);  // window 144000, threshold 3800
    f.produce(300);
    int cycle = 0;
    auto step = [&] {
        f.produce(512);
        EXPECT_TRUE(f.pull(512));
        ++cycle;
    };
    while (cycle < 282) step();  // first window over (281 reads pass 144000 frames)
    ASSERT_TRUE(f.skips.empty());
    EXPECT_EQ(f.compensation.lowWaterMark(), 300u);

    // These reads set the second window's minimum to 300 before the burst, so the burst cannot
    // raise it and only 300 frames go at the window's end.
    for (int i = 0; i < 100; ++i) step();
    f.produce(5000);  // mid-window burst: surplus 5300
    while (f.skips.empty() && cycle < 2000) step();
    ASSERT_EQ(f.skips.size(), 1u);
    EXPECT_EQ(f.skips[0], 300u);  // the window's minimum, at its end
    // 563 × 512 = 288256 is the first multiple past two windows, 288000.
    EXPECT_EQ(cycle, 563);
    step();
    ASSERT_EQ(f.skips.size(), 2u);
    EXPECT_EQ(f.skips[1], 5000u);  // above the threshold: at the first read of the next window
    EXPECT_EQ(f.stored(), 0u);
}

TEST(AEDriftCompensationTest, SmallSurplusesAndShortfallsAreKept)
{
    struct Case {
        const char* name;
        std::uint32_t surplus;
        bool shortfall;
    } cases[] = {{"surplus of 23", 23, false}, {"surplus of 24", 24, false}, {"shortfall", 400, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DriftFixture f(AEDriftCompensation::headphoneOutput);  // window 96000
        f.produce(c.surplus);
        for (int i = 0; i < 376; ++i) {  // two windows
            if (c.shortfall && i == 250) {
                // Asking for one frame more than is stored fails and consumes nothing, but sets
                // the window's low-water mark to 0. That is why the 400 frames are still there at
                // the end.
                EXPECT_FALSE(f.pull(f.stored() + 1));
                EXPECT_EQ(f.compensation.lowWaterMark(), 0u);
            }
            f.produce(512);
            ASSERT_TRUE(f.pull(512));
        }
        const bool skipped = !c.shortfall && c.surplus >= AEDriftCompensation::minimumSkipFrames;
        EXPECT_EQ(f.skips.size(), skipped ? 1u : 0u);
        EXPECT_EQ(f.stored(), skipped ? 0u : c.surplus);
    }
}

TEST(AEDriftCompensationTest, TheCrossfadeIsCappedByRequestAndLength)
{
    DriftFixture f(AEDriftCompensation::microphoneInput);
    // The window is a time, 96000 frames at 48000 Hz or two seconds, so a rate of 100 makes it 200
    // frames.
    f.compensation.setSampleRate(100);  // a 200-frame window, to reach a skip quickly
    f.produce(200);
    int reads = 0;
    while (f.skips.empty() && reads++ < 10) {
        f.produce(512);
        ASSERT_TRUE(f.pull(512));
    }
    ASSERT_EQ(f.skips, std::vector<std::uint32_t>{200});
    EXPECT_EQ(f.compensation.lastCrossfade(), 256u);  // min(712, 512, 256)

    DriftFixture small(AEDriftCompensation::microphoneInput);
    small.compensation.setSampleRate(100);
    small.produce(200);
    reads = 0;
    while (small.skips.empty() && reads++ < 50) {
        small.produce(64);
        ASSERT_TRUE(small.pull(64));
    }
    ASSERT_EQ(small.skips.size(), 1u);
    EXPECT_EQ(small.compensation.lastCrossfade(), 64u);  // min(264, 64, 256)
}

TEST(AEDriftCompensationTest, TenMinutesOfAFastProducerStayBoundedWithoutAllocating)
{
    DriftFixture f(AEDriftCompensation::headphoneOutput);
    test::RealTimeTrap trap;
    double owed = 0;
    std::uint64_t produced = 0, consumed = 0, skipped = 0;
    std::uint32_t maxStored = 0;
    f.last = std::make_unique<TestBufferList>(1, 512);
    const int cycles = int(10 * 60 * 48000 / 512);
    for (int i = 0; i < cycles; ++i) {
        owed += 512 * (1 + 200e-6);
        const auto n = std::uint32_t(owed);
        // The fraction is carried over: 512 × 1.0002 = 512.1024, so about one cycle in ten
        // produces an extra frame. 56250 cycles give some 5760 in all.
        owed -= n;
        f.produce(n);
        produced += n;
        std::uint32_t io = 512;
        {
            // Only the pull is watched, into a list made beforehand; produce() allocates its
            // blocks and stays outside the scope.
            test::RealTimeTrap::Scope scope(trap);
            ASSERT_TRUE(f.compensation.pull(&f.ring, &io, f.last->list()));
        }
        consumed += io;
        skipped += f.compensation.lastSkip();
        maxStored = std::max(maxStored, f.stored());
    }
    EXPECT_EQ(trap.violations(), 0) << trap.firstViolation();
    // Nothing is lost or read twice: what was produced is either delivered, skipped or still in
    // the ring.
    EXPECT_EQ(produced, consumed + skipped + f.stored());
    // 200 ppm is about 19 frames a window: skipped every other window at most, never piling up.
    EXPECT_GT(skipped, 5000u);
    EXPECT_LT(maxStored, 512u + 64u);
}

} // namespace
} // namespace vantle
