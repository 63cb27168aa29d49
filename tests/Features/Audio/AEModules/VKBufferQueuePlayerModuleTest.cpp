// Buffer-queue channels: the rate converter chosen for the source's rate, deliveries of
// any length, channel count and rate brought into the ring's format on the producer
// side, silence while the source is not delivering, and re-set-up while both the
// producer and the render thread are running.
#include "ControllerHarness.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace vantle::test {
namespace {

struct RateCase {
    double rate;
    bool converter;
};
// GoogleTest finds this overload by argument-dependent lookup, so a failing case is reported by
// its rate rather than as raw bytes.
void PrintTo(const RateCase& c, std::ostream* os) { *os << c.rate << " Hz"; }


class BufferQueueRate : public testing::TestWithParam<RateCase> {};

TEST_P(BufferQueueRate, aConverterRunsOnlyForASourceOffTheMixRate)
{
    ControllerHarness harness;
    auto channel = harness.controller.addBufferStreamWithIdentifier(QStringLiteral("s"), GetParam().rate, 2);
    EXPECT_EQ(channel->hasConverter(), GetParam().converter);
    // The cache keeps the rate exactly as given: 48000.05 must come back as 48000.05 even though
    // it is treated as the mix rate.
    EXPECT_EQ(channel->sampleRateCache(), GetParam().rate);
    // Switching the format back and forth follows the rule each time.
    channel->setChannelCount(2, 48000);
    EXPECT_FALSE(channel->hasConverter());
    channel->setChannelCount(2, GetParam().rate);
    EXPECT_EQ(channel->hasConverter(), GetParam().converter);
}

// The two cases 0.05 Hz either side of 48000 pin the tolerance: a rate that close runs without a
// converter, where an exact comparison would create one.
INSTANTIATE_TEST_SUITE_P(Rates, BufferQueueRate,
                         testing::Values(RateCase{44100, true}, RateCase{48000.05, false}, RateCase{47999.95, false},
                                         RateCase{96000, true}, RateCase{48000, false}),
                         [](const testing::TestParamInfo<RateCase>& info) {
                             // Test names must be unique and free of dots. Truncating 48000.05
                             // directly would give 48000, the same as the plain 48 kHz case;
                             // scaling by 100 first keeps them apart.
                             return "rate" + std::to_string(int(info.param.rate * 100));
                         });

TEST(BufferQueueDelivery, longDeliveriesAreKeptWhole)
{
    ControllerHarness harness;
    auto channel = harness.addSource(QStringLiteral("s"), false, true);
    // Far longer than the 960-frame copy buffer: copied in steps, nothing dropped.
    EXPECT_TRUE(ControllerHarness::feed(*channel, 0.25f, 3000));
    // 3000 frames make three full steps of 960 and one of 120, so a lost remainder would show here
    // as 2880. The source is already at 48 kHz, so the count is exact.
    EXPECT_EQ(channel->availableFrames(), 3000u);
}

TEST(BufferQueueDelivery, aMovieTapsListOfOneBufferFeedsBothSidesAndIsKeptWhole)
{
    ControllerHarness harness;
    auto channel = harness.addSource(QStringLiteral("movie"), false, true);
    // A list with a single buffer is a mono delivery; its level must reach left and right alike,
    // not leave the right side silent.
    StereoBlock mono(2500, 1);
    std::fill(mono.samples.begin(), mono.samples.end(), 0.375f);
    EXPECT_TRUE(VKBufferQueuePlayerModuleEnqueueBufferList(channel.get(), mono.list(), 2500));
    EXPECT_EQ(channel->availableFrames(), 2500u);
    StereoBlock program = harness.renderProgram(256);
    EXPECT_NEAR(program.last(0), 0.375f, 1e-6);
    EXPECT_NEAR(program.last(1), 0.375f, 1e-6);
    // A list that was given no buffers is refused with false, although 16 frames are asked for.
    AudioBufferListStorage<1> empty;
    EXPECT_FALSE(VKBufferQueuePlayerModuleEnqueueBufferList(channel.get(), empty.list(), 16));
}

TEST(BufferQueueDelivery, aFullRingRefusesTheRestAndSaysSo)
{
    ControllerHarness harness;
    auto channel = harness.addSource(QStringLiteral("s"), false, true);
    std::vector<float> samples(20000 * 2, 0.1f);
    // A full ring answers -1, which sets it apart from the -50 of a malformed delivery. The part
    // that fitted stays queued, so -1 does not mean that nothing was taken.
    EXPECT_EQ(VKBufferQueuePlayerModuleEnqueueSampleBuffer(channel.get(), samples.data(), 20000, 2, 48000), -1);
    EXPECT_GE(channel->availableFrames(), 2 * 4096u);   // room for a largest cycle and a backlog
    EXPECT_LT(channel->availableFrames(), 20000u);
}

struct FormatCase {
    const char* name;
    std::uint32_t channels;
    double rate;
    // Must hold exactly `channels` values: the test steps through the samples by frames times
    // channels, and a shorter frame would make it read past the end.
    std::vector<float> frame;   // one interleaved frame, repeated
    float left, right;          // what the program mix carries
    double framesPer1000;       // ring frames per 1000 delivered
};
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }


class BufferQueueFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(BufferQueueFormat, deliveriesInAnotherFormatAreConvertedBeforeTheRing)
{
    const FormatCase& format = GetParam();
    ControllerHarness harness;
    auto channel = harness.addSource(QStringLiteral("s"), false, true);
    constexpr std::uint32_t delivered = 4000;
    std::vector<float> samples;
    for (std::uint32_t i = 0; i < delivered; ++i) samples.insert(samples.end(), format.frame.begin(), format.frame.end());
    // In several deliveries of uneven length: the conversion runs on across them.
    std::uint32_t done = 0;
    // The lengths must add up to `delivered` (1 + 999 + 1500 + 1500 = 4000). Starting with a
    // single frame checks that a delivery too short to yield much output is still accepted.
    for (std::uint32_t length : {1u, 999u, 1500u, 1500u}) {
        ASSERT_EQ(VKBufferQueuePlayerModuleEnqueueSampleBuffer(channel.get(), samples.data() + done * format.channels,
                                                              length, format.channels, format.rate),
                  0);
        done += length;
    }
    // For 44.1 kHz this expects 4000 * 48000 / 44100, about 4353.7 ring frames, and for 96 kHz
    // 2000. The slack of two frames covers rounding and what a converter holds back; restarting it
    // for each delivery could lose more.
    EXPECT_NEAR(double(channel->availableFrames()), format.framesPer1000 * delivered / 1000.0, 2.0);
    StereoBlock program = harness.renderProgram(256);
    // The level is constant, so resampling must not change it. Checking the last of 256 frames
    // keeps a converter's start-up out of the comparison.
    EXPECT_NEAR(program.last(0), format.left, 1e-5);
    EXPECT_NEAR(program.last(1), format.right, 1e-5);
}

// In the surround case the four other channels carry 0.5, so folding them into the front pair
// would lift the result clearly above 0.1 and 0.2.
INSTANTIATE_TEST_SUITE_P(
    Formats, BufferQueueFormat,
    testing::Values(FormatCase{"stereo", 2, 48000, {0.1f, 0.2f}, 0.1f, 0.2f, 1000},
                    FormatCase{"monoFeedsBothSides", 1, 48000, {0.3f}, 0.3f, 0.3f, 1000},
                    FormatCase{"surroundKeepsTheFrontPair", 6, 48000, {0.1f, 0.2f, 0.5f, 0.5f, 0.5f, 0.5f}, 0.1f,
                               0.2f, 1000},
                    FormatCase{"cdRateIsResampled", 2, 44100, {0.1f, 0.2f}, 0.1f, 0.2f, 48000.0 / 44.1},
                    FormatCase{"highRateIsResampled", 2, 96000, {0.1f, 0.2f}, 0.1f, 0.2f, 500}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// The calls spoil one argument at a time, and the buffer of 64 floats covers what they describe
// (32 * 2 or 1 * 33), so the refusal can only come from the spoiled argument.
TEST(BufferQueueDelivery, malformedDeliveriesAreRefusedAndQueueNothing)
{
    ControllerHarness harness;
    auto channel = harness.addSource(QStringLiteral("s"), false, true);
    std::vector<float> samples(64, 0.5f);
    EXPECT_EQ(VKBufferQueuePlayerModuleEnqueueSampleBuffer(channel.get(), samples.data(), 32, 0, 48000), -50);
    EXPECT_EQ(VKBufferQueuePlayerModuleEnqueueSampleBuffer(channel.get(), samples.data(), 1, 33, 48000), -50);
    EXPECT_EQ(VKBufferQueuePlayerModuleEnqueueSampleBuffer(channel.get(), samples.data(), 32, 2, 0), -50);
    // NaN needs its own case because comparisons such as rate <= 0 are false for it, so a plain
    // range check would let it through.
    EXPECT_EQ(VKBufferQueuePlayerModuleEnqueueSampleBuffer(channel.get(), samples.data(), 32, 2,
                                                          std::numeric_limits<double>::quiet_NaN()),
              -50);
    EXPECT_EQ(VKBufferQueuePlayerModuleEnqueueSampleBuffer(channel.get(), nullptr, 32, 2, 48000), -50);
    EXPECT_EQ(VKBufferQueuePlayerModuleEnqueueSampleBuffer(nullptr, samples.data(), 32, 2, 48000), -50);
    EXPECT_EQ(channel->availableFrames(), 0u);
}

TEST(BufferQueueDelivery, aSourceThatStopsPlaysSilenceAndLeavesTheOthersAlone)
{
    ControllerHarness harness;
    auto stalled = harness.addSource(QStringLiteral("stalled"), true, true);
    auto steady = harness.addSource(QStringLiteral("steady"), true, true);
    ControllerHarness::feed(*stalled, 0.5f, 256);
    ControllerHarness::feed(*steady, 0.25f, 256);
    // Both rings held exactly one cycle, so this render plays 0.5 + 0.25 and drains them. It also
    // fills the headphone ring, which is why the pull comes after it.
    EXPECT_NEAR(harness.renderProgram(256).last(0), 0.75f, 1e-6);
    EXPECT_NEAR(harness.pullHeadphones(256).last(1), 0.75f, 1e-6);
    for (int cycle = 0; cycle < 5; ++cycle) {
        ControllerHarness::feed(*steady, 0.25f, 256);
        StereoBlock program = harness.renderProgram(256);
        // All 256 frames are compared: a leftover of the stalled source at the start of the cycle
        // would not show in the last frame.
        for (std::uint32_t n = 0; n < 256; ++n) ASSERT_NEAR(program.at(0, n), 0.25f, 1e-6) << n;
        StereoBlock monitor = harness.pullHeadphones(256);
        EXPECT_NEAR(monitor.last(1), 0.25f, 1e-6);
    }
}

TEST(BufferQueueSetup, reformattingWhileProducerAndRenderThreadRunLosesNothingButTheOldRing)
{
    ControllerHarness harness;
    auto channel = harness.addSource(QStringLiteral("s"), true, true);
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> rendered{0}, produced{0};
    std::thread producer([&] {
        std::vector<float> samples(700 * 2, 0.5f);
        while (!stop.load()) {
            // The answer is ignored on purpose: the producer runs unpaced, so a full ring is
            // expected here and is no failure.
            VKBufferQueuePlayerModuleEnqueueSampleBuffer(channel.get(), samples.data(), 700, 2, 48000);
            produced.fetch_add(1);
            std::this_thread::yield();
        }
    });
    // This thread does both the program render and the headphone pull. The harness advances its
    // sample time without a lock, so the main thread must not render until the join.
    std::thread render([&] {
        while (!stop.load()) {
            StereoBlock program = harness.renderProgram(512);
            // Whatever state the cycle saw, it played sound, not garbage.
            for (float sample : program.samples)
                if (!std::isfinite(sample) || std::fabs(sample) > 1.0f) std::abort();
            harness.pullHeadphones(512);
            rendered.fetch_add(1);
        }
    });
    for (int round = 0; round < 300; ++round) {
        // The rate flips in each round, so no call repeats the format before it. Six rounds cover
        // all four pairs of channel count and rate, from mono at 44.1 kHz in round 0 to stereo at
        // 48 kHz in round 5.
        channel->setChannelCount(round % 3 == 0 ? 1 : 2, round % 2 == 0 ? 44100 : 48000);
        harness.controller.headphoneOutput().setupBuffer();
    }
    channel->setChannelCount(2, 48000);
    stop = true;
    producer.join();
    render.join();
    // Guards against an empty pass: had either thread never completed a cycle, the set-ups would
    // not have been tested against it.
    EXPECT_GT(rendered.load(), 0u);
    EXPECT_GT(produced.load(), 0u);
    // After the last set-up the channel plays again.
    ControllerHarness::feed(*channel, 0.5f, 512);
    // Frames left by the producer may still be queued ahead of the new ones; they carry the same
    // 0.5, so the expected level holds either way.
    EXPECT_NEAR(harness.renderProgram(512).last(0), 0.5f, 1e-6);
}

} // namespace
} // namespace vantle::test
