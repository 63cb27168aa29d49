// The meters against the real engine: a 1 kHz stereo tone of known loudness is mixed
// through the audio controller cycle by cycle, as the virtual microphone's IO thread
// renders it, and the channel's and the program mix's meters, read through the panels'
// reading interface and shown by the readout and the warnings overlay, report it.
#include "app/audio-ui/LUFSInfoView.h"
#include "app/audio-ui/LUFSMeterView.h"
#include "app/audio-ui/LUFSWarningsOverlay.h"

#include "Features/Audio/AEModules/VKAudioMeteringModule.h"
#include "app/audio/engine/LUFSMeter.h"
#include "tests/Features/Audio/AEModules/ControllerHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace vantle::test {
namespace {

constexpr std::uint32_t cycleFrames = 256;

// Renders `seconds` of a 1 kHz tone whose loudness is `lufs` (a stereo sine of peak
// amplitude A measures 20·log10(A) LUFS).
void playTone(ControllerHarness& harness, VKBufferQueuePlayerModule& channel, float lufs, double seconds)
{
    const float amplitude = float(std::pow(10.0, lufs / 20.0));
    const int cycles = int(seconds * 48000 / cycleFrames);
    for (int cycle = 0; cycle < cycles; ++cycle) {
        ASSERT_TRUE(harness.feedTone(channel, amplitude, cycleFrames));
        harness.renderProgram(cycleFrames);
    }
}

struct LoudnessCase {
    float lufs;
    const char* readout;
    LUFSWarningsOverlay::Warning warning;
    // At a threshold the tone's last tenth of a unit decides; the frame is red either way.
    bool orLouder = false;
};

void PrintTo(const LoudnessCase& c, std::ostream* os) { *os << c.lufs << " LUFS"; }

class EngineLoudness : public testing::TestWithParam<LoudnessCase> {};

TEST_P(EngineLoudness, ChannelAndProgramMetersReportTheToneWithinATenthOfAUnit)
{
    const LoudnessCase& c = GetParam();
    ControllerHarness harness;
    auto channel = harness.addSource(QStringLiteral("tone"), false, true);
    playTone(harness, *channel, c.lufs, 4.5);

    const std::shared_ptr<const LUFSMeterable> meters[] = {
        std::shared_ptr<const LUFSMeterable>(channel, &channel->lufsMeter()),
        std::shared_ptr<const LUFSMeterable>(std::shared_ptr<void>(), &harness.controller.virtualMicLUFSMeter().lufsMeter()),
    };
    for (const auto& meter : meters) {
        EXPECT_NEAR(meter->momentaryLoudness(), c.lufs, 0.1);
        EXPECT_NEAR(meter->shortTermLoudness(), c.lufs, 0.1);
        EXPECT_NEAR(meter->maximumMomentaryLoudness(), c.lufs, 0.1);
        EXPECT_NEAR(meter->maximumShortTermLoudness(), c.lufs, 0.1);
        EXPECT_NEAR(meter->integratedLoudness(), c.lufs, 0.1);

        LUFSInfoView readout(meter);
        const QStringList texts = readout.currentTexts();
        ASSERT_EQ(texts.size(), 4);
        for (const QString& text : texts) EXPECT_NEAR(text.toDouble(), c.lufs, 0.11) << text.toStdString();
        if (c.readout) EXPECT_EQ(texts[0], QString::fromUtf8(c.readout));

        LUFSWarningsOverlay overlay(meter);
        if (c.orLouder) EXPECT_GE(int(overlay.currentWarning()), int(c.warning)) << c.lufs;
        else EXPECT_EQ(overlay.currentWarning(), c.warning) << c.lufs;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tones, EngineLoudness,
    testing::Values(LoudnessCase{-23, "-23.0", LUFSWarningsOverlay::Warning::none},
                    LoudnessCase{-14, nullptr, LUFSWarningsOverlay::Warning::redFrame, true},
                    LoudnessCase{-17, "-17.0", LUFSWarningsOverlay::Warning::orangeFrame},
                    LoudnessCase{-10, "-10.0", LUFSWarningsOverlay::Warning::redFrameAndMessage}),
    [](const testing::TestParamInfo<LoudnessCase>& info) {
        return "minus" + std::to_string(int(-info.param.lufs)) + "LUFS";
    });

TEST(EngineLoudnessSilence, AQuietChannelLightsNoSegmentAndShowsMinusInfinity)
{
    ControllerHarness harness;
    auto channel = harness.addSource(QStringLiteral("quiet"), false, true);
    playTone(harness, *channel, -std::numeric_limits<float>::infinity(), 1.0);   // zeros
    std::shared_ptr<const LUFSMeterable> meter(channel, &channel->lufsMeter());
    LUFSInfoView readout(meter);
    EXPECT_EQ(readout.currentTexts(), QStringList(4, QStringLiteral("-∞")));
    LUFSMeterView view(meter, LUFSMeterView::Style::horizontal());
    EXPECT_EQ(view.currentStrip().litSegmentsCount, 0);
    EXPECT_EQ(LUFSWarningsOverlay(meter).currentWarning(), LUFSWarningsOverlay::Warning::none);
    EXPECT_EQ(meter->integratedLoudness(), -std::numeric_limits<float>::infinity());
}

TEST(EngineLoudnessIntegrated, SilenceAfterAToneIsGatedOutUntilTheMeterIsReset)
{
    ControllerHarness harness;
    auto channel = harness.addSource(QStringLiteral("talk"), false, true);
    std::shared_ptr<const LUFSMeterable> meter(channel, &channel->lufsMeter());
    playTone(harness, *channel, -20, 3.5);
    playTone(harness, *channel, -std::numeric_limits<float>::infinity(), 4.0);
    // The pause reads as silence now, but does not pull the whole talk's loudness down.
    EXPECT_EQ(meter->momentaryLoudness(), -std::numeric_limits<float>::infinity());
    // The overlapping blocks that straddle the tone's end count with part of its energy.
    EXPECT_NEAR(meter->integratedLoudness(), -20, 0.3);
    // A quieter passage does lower it: louder than -30, quieter than the tone alone.
    playTone(harness, *channel, -30, 3.5);
    EXPECT_LT(meter->integratedLoudness(), -20.5);
    EXPECT_GT(meter->integratedLoudness(), -30);

    channel->lufsMeter().reset();
    EXPECT_EQ(meter->integratedLoudness(), -std::numeric_limits<float>::infinity());
    playTone(harness, *channel, -30, 3.5);
    EXPECT_NEAR(meter->integratedLoudness(), -30, 0.1);
}

} // namespace
} // namespace vantle::test
