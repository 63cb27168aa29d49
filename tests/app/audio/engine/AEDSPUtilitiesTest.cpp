// The engine's sample arithmetic: smoothed gains, volume and balance, mixing with channel
// adaptation, ramps, crossfades, the fader law and peak finding.
#include "app/audio/engine/AEDSPUtilities.h"

#include "tests/app/audio/engine/EngineTestBuffers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vantle;
using vantle::test::TestBufferList;

TEST(AEDSPGlideGain, ApproachesTheTargetOverCallsOf256Frames)
{
    TestBufferList buffer(2, 256, 1.0f);
    float gain = 0.0f;
    // Each call but the last closes half of what remains, because 256 frames are half of a
    // 512-frame ramp reckoned afresh from the current gain. The last 0.03125 goes in one call, at
    // 1/8192 a frame, so the step does not shrink below that.
    const float expected[] = {0.5f, 0.75f, 0.875f, 0.9375f, 0.96875f, 1.0f};
    for (float after : expected) {
        // The gain is applied in place, so the buffer is refilled with ones; otherwise the gains
        // of successive calls would multiply.
        for (auto& channel : {0u, 1u}) std::fill(buffer.channel(channel).begin(), buffer.channel(channel).end(), 1.0f);
        AEDSPGlideGainDefault(buffer.list(), &gain, 256, buffer.list(), 1.0f);
        EXPECT_FLOAT_EQ(gain, after);
    }
    // The last ramp ran right up to the end of the call.
    EXPECT_NEAR(buffer.at(0, 255), 0.96875f + 255 * (0.03125f / 256), 1e-6);
}

TEST(AEDSPGlideGain, SmallChangeFinishesInAFewFrames)
{
    TestBufferList buffer(1, 64, 1.0f);
    // A change of 0.001 at about 1/8192 a frame takes 0.001 × 8192 ≈ 8 frames, not the 512 of a
    // large change.
    float gain = 0.999f;
    AEDSPGlideGainDefault(buffer.list(), &gain, 64, buffer.list(), 1.0f);
    EXPECT_EQ(gain, 1.0f);
    EXPECT_LT(buffer.at(0, 7), 1.0f);
    EXPECT_EQ(buffer.at(0, 8), 1.0f);  // unity after 8 frames: left as it was
    EXPECT_EQ(buffer.at(0, 63), 1.0f);
}

TEST(AEDSPGlideGain, FullChangeTakes512FramesAndThenHolds)
{
    TestBufferList buffer(1, 1024, 1.0f);
    float gain = 1.0f;
    AEDSPGlideGainDefault(buffer.list(), &gain, 1024, buffer.list(), 0.0f);
    EXPECT_EQ(gain, 0.0f);
    // At frame 511 the falling ramp still has about 1/512 of the gain left; frame 512 is the first
    // silent one.
    EXPECT_GT(buffer.at(0, 511), 0.0f);
    EXPECT_EQ(buffer.at(0, 512), 0.0f);
    EXPECT_EQ(buffer.at(0, 1023), 0.0f);
}

TEST(AEDSPGlideGain, InfiniteStepJumpsAtOnce)
{
    TestBufferList buffer(1, 8, 2.0f);
    float gain = 0.0f;
    // The infinite step overrides the 512-frame ramp: frame 0 is already 2.0 × 0.5 = 1.0.
    AEDSPGlideGain(buffer.list(), &gain, 8, 512, buffer.list(), 0.5f, INFINITY);
    EXPECT_EQ(gain, 0.5f);
    EXPECT_EQ(buffer.at(0, 0), 1.0f);
}

TEST(AEDSPGlideVolumeAndBalance, HardRightRampsTheLeftChannelAway)
{
    TestBufferList buffer(2, 512, 1.0f);
    float volume = 1.0f;
    float balance = 0.0f;
    // Full right balance takes the left gain from 1 to 0 over the 512 frames and keeps the right
    // at exactly 1. Both current values are written back at their targets.
    AEDSPGlideVolumeAndBalance(buffer.list(), 1.0f, &volume, 1.0f, &balance, 512, buffer.list());
    EXPECT_GT(buffer.at(0, 0), 0.99f);
    EXPECT_LT(buffer.at(0, 511), 0.01f);
    for (std::uint32_t n = 0; n < 512; ++n) ASSERT_EQ(buffer.at(1, n), 1.0f);
    EXPECT_EQ(volume, 1.0f);
    EXPECT_EQ(balance, 1.0f);
}

TEST(AEDSPGlideVolumeAndBalance, WithoutCurrentValuesUsesTheTargets)
{
    TestBufferList buffer(2, 16, 1.0f);
    // With null current values there is nothing to glide from, so frame 0 is already at its
    // target: left keeps the volume, 0.5, and right gets 0.5 × (1 − 0.5) = 0.25.
    AEDSPGlideVolumeAndBalance(buffer.list(), 0.5f, nullptr, -0.5f, nullptr, 16, buffer.list());
    EXPECT_FLOAT_EQ(buffer.at(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(buffer.at(1, 0), 0.25f);
}

TEST(AEDSPGlideVolumeAndBalance, MonoListTakesOnlyTheVolume)
{
    TestBufferList buffer(1, 1024, 1.0f);
    float volume = 1.0f;
    float balance = 0.0f;
    AEDSPGlideVolumeAndBalance(buffer.list(), 0.25f, &volume, 0.0f, &balance, 1024, buffer.list());
    EXPECT_EQ(volume, 0.25f);
    EXPECT_FLOAT_EQ(buffer.at(0, 1023), 0.25f);
}

// Which output channel each input channel reaches, with and without mono-to-stereo.
TEST(AEDSPMixLists, AdaptsChannelCounts)
{
    const struct {
        std::uint32_t aChannels;
        std::uint32_t bChannels;
        bool monoToStereo;
        std::vector<float> expected;  // per channel of b (the output), a = 1s and 10s, b = 100s and 1000s
    } cases[] = {
        {1, 2, true, {101, 1001}},   // mono into stereo reaches both channels
        {1, 2, false, {101, 1000}},  // only the left one without it
        {2, 1, true, {111}},         // stereo into mono is summed
        {2, 2, true, {101, 1010}},
    };
    for (const auto& c : cases) {
        TestBufferList a(c.aChannels, 4);
        TestBufferList b(c.bChannels, 4);
        // Each source channel has its own decimal digit, so a sum shows what went into it: 111 is
        // 100 from b plus 1 and 10 from the two channels of a.
        for (std::uint32_t ch = 0; ch < c.aChannels; ++ch) std::fill(a.channel(ch).begin(), a.channel(ch).end(), ch ? 10.0f : 1.0f);
        for (std::uint32_t ch = 0; ch < c.bChannels; ++ch)
            std::fill(b.channel(ch).begin(), b.channel(ch).end(), ch ? 1000.0f : 100.0f);
        // b is both a source and the output. The frame count of 0 has to cover the whole list,
        // since frame 3, the last, is checked.
        AEDSPMixLists(a.list(), b.list(), 1.0f, 1.0f, c.monoToStereo, 0, b.list());
        for (std::uint32_t ch = 0; ch < c.bChannels; ++ch)
            EXPECT_EQ(b.at(ch, 3), c.expected[ch]) << c.aChannels << "→" << c.bChannels << " channel " << ch;
    }
}

TEST(AEDSPMixLists, AppliesEachGainOnce)
{
    TestBufferList a(2, 4, 1.0f);
    TestBufferList b(1, 4, 2.0f);
    TestBufferList out(1, 4);
    // 1 × 0.5 from each channel of a and 2 × 0.25 from b give 1.5; a gain applied twice would give
    // less.
    AEDSPMixLists(a.list(), b.list(), 0.5f, 0.25f, true, 4, out.list());
    EXPECT_FLOAT_EQ(out.at(0, 0), 0.5f + 0.5f + 0.5f);
}

TEST(AEDSPScale, GainRampAndSineRamp)
{
    TestBufferList buffer(3, 4, 2.0f);
    // 2 × 1e-9 is still a non-zero float, so the exact 0 requires such a tiny gain to count as
    // silence.
    AEDSPScaleByGain(buffer.list(), 4, buffer.list(), 1e-9f);
    EXPECT_EQ(buffer.at(2, 3), 0.0f);

    TestBufferList ramped(2, 4, 1.0f);
    float start = 0.0f;
    // start is left at the gain of the next frame, 4 × 0.25 = 1, so a following call can go on
    // without a jump.
    AEDSPScaleByRamp(ramped.list(), &start, 4, ramped.list(), 0.25f);
    EXPECT_EQ(ramped.channel(1), (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(start, 1.0f);

    TestBufferList sine(1, 3, 1.0f);
    float phase = 0.0f;
    std::vector<float> scratch(3);
    // phase counts quarter turns: 0.5 gives sin(π/4) and 1 gives sin(π/2). It ends at 3 × 0.5 =
    // 1.5, ready for a next call.
    AEDSPScaleBySineRamp(sine.list(), &phase, 3, scratch.data(), 0.5f);
    EXPECT_NEAR(sine.at(0, 1), std::sin(M_PI / 4), 1e-6);
    EXPECT_NEAR(sine.at(0, 2), 1.0, 1e-6);
    EXPECT_EQ(phase, 1.5f);
}

TEST(AEDSPCrossfade, TapersFromAToB)
{
    TestBufferList a(1, 5, 0.0f);
    TestBufferList b(1, 5, 4.0f);
    TestBufferList out(1, 5);
    // The share of b at frame n is n / (5 − 1), so the last frame is b alone; dividing by 5 would
    // end at 3.2 instead of 4.
    AEDSPCrossfade(a.list(), b.list(), out.list(), 5);
    EXPECT_EQ(out.channel(0), (std::vector<float>{0, 1, 2, 3, 4}));
}

TEST(AEDSPFaderLaw, PositionsAndDecibelsRoundTrip)
{
    EXPECT_TRUE(std::isinf(AEDSPDecibelsFromFaderPosition(0, -60, -20, 6)));
    EXPECT_DOUBLE_EQ(AEDSPDecibelsFromFaderPosition(0.2, -60, -20, 6), -20);
    EXPECT_DOUBLE_EQ(AEDSPDecibelsFromFaderPosition(0.8, -60, -20, 6), 0);
    EXPECT_DOUBLE_EQ(AEDSPDecibelsFromFaderPosition(1.0, -60, -20, 6), 6);
    EXPECT_DOUBLE_EQ(AEDSPDecibelsFromFaderPosition(1.0, -60, -20, 0), 0);
    // Position 0 is left out of the round trip because its level is infinite.
    for (double position : {0.05, 0.2, 0.5, 0.8, 0.9, 1.0})
        EXPECT_NEAR(AEDSPFaderPositionFromDecibels(AEDSPDecibelsFromFaderPosition(position, -60, -20, 6), -60, -20, 6),
                    position, 1e-12);
    // Levels outside the fader's range clamp to its ends: 3 dB with a top of 0 gives 1, and −100
    // dB gives 0.
    EXPECT_EQ(AEDSPFaderPositionFromDecibels(3, -60, -20, 0), 1.0);
    EXPECT_DOUBLE_EQ(AEDSPFaderPositionFromDecibels(-100, -60, -20, 6), 0.0);
}

TEST(AEDSPLocatePeaks, FindsRisesAndFallsInEitherDirection)
{
    const std::vector<float> values = {0, 5, 0, 1, 0, 9, 0, 3, 0};
    int peaks[4] = {};
    // The bump of 1 at index 3 is missed because it rises and falls by less than the 2 asked for.
    ASSERT_EQ(AEDSPLocatePeaks(values.data(), 0, int(values.size()), 0, false, peaks, 4, 2, 2), 3);
    EXPECT_EQ(std::vector<int>(peaks, peaks + 3), (std::vector<int>{1, 5, 7}));
    // With true the peaks come tallest first, 9 before 5, and the capacity of 2 leaves out the 3.
    ASSERT_EQ(AEDSPLocatePeaks(values.data(), 0, int(values.size()), 0, true, peaks, 2, 2, 2), 2);
    EXPECT_EQ(std::vector<int>(peaks, peaks + 2), (std::vector<int>{5, 1}));
    // A start above the end scans backwards. The end is exclusive, so −1 lets the scan run through
    // index 0.
    ASSERT_EQ(AEDSPLocatePeaks(values.data(), 8, -1, 0, false, peaks, 1, 2, 2), 1);
    EXPECT_EQ(peaks[0], 7);
    // With 5 as the fourth argument the tall peak at 5 goes, being only 4 from the one at 1, while
    // 7 is 6 away and stays.
    ASSERT_EQ(AEDSPLocatePeaks(values.data(), 0, int(values.size()), 5, false, peaks, 4, 2, 2), 2);
    EXPECT_EQ(std::vector<int>(peaks, peaks + 2), (std::vector<int>{1, 7}));
}
