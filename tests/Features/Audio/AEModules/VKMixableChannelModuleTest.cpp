// The channel tail: the fader's ramp from 0 towards the target, recomputed each cycle,
// and the meter fed after the fader.
#include "ControllerHarness.h"

#include "app/audio/engine/LUFSMeter.h"

#include <gtest/gtest.h>

#include <ostream>

namespace vantle::test {
namespace {

struct RampCase {
    std::uint32_t frames;
    std::vector<float> gains;   // the gain after each cycle
};
void PrintTo(const RampCase& c, std::ostream* os) { *os << c.frames << "-frame cycles"; }


class ChannelFader : public testing::TestWithParam<RampCase> {};

TEST_P(ChannelFader, aNewChannelRisesFromSilenceAlongTheRamp)
{
    const RampCase& ramp = GetParam();
    ControllerHarness harness;
    auto channel = harness.controller.addBufferStreamWithIdentifier(QStringLiteral("mic"), 48000, 2);
    EXPECT_EQ(channel->currentVolume(), 0.0f);
    EXPECT_EQ(channel->targetVolume(), 0.0f);
    EXPECT_FALSE(channel->includeInHeadphones());
    EXPECT_FALSE(channel->shouldSendToVirtualMic());
    channel->setShouldSendToVirtualMic(true);
    channel->setTargetVolume(0.8f);
    for (std::size_t cycle = 0; cycle < ramp.gains.size(); ++cycle) {
        ControllerHarness::feed(*channel, 1.0f, ramp.frames);
        StereoBlock program = harness.renderProgram(ramp.frames);
        EXPECT_NEAR(channel->currentVolume(), ramp.gains[cycle], 1e-5) << "cycle " << cycle;
        // The last frame carries the gain one ramp step before its end.
        EXPECT_NEAR(program.last(0), ramp.gains[cycle], 2e-3) << "cycle " << cycle;
    }
}

INSTANTIATE_TEST_SUITE_P(Cycles, ChannelFader,
                         testing::Values(RampCase{512, {0.8f, 0.8f}}, RampCase{256, {0.4f, 0.6f, 0.7f}}),
                         [](const testing::TestParamInfo<RampCase>& info) {
                             return "cyclesOf" + std::to_string(info.param.frames);
                         });

TEST(ChannelMeter, measuresTheChannelAfterItsFader)
{
    ControllerHarness harness;
    auto loud = harness.addSource(QStringLiteral("loud"), false, true, 1.0f);
    auto quiet = harness.addSource(QStringLiteral("quiet"), false, true, 0.1f);
    for (int cycle = 0; cycle < 200; ++cycle) {
        const std::uint64_t phase = harness.tonePhase;
        harness.feedTone(*loud, 0.5f, 256);
        harness.tonePhase = phase;
        harness.feedTone(*quiet, 0.5f, 256);
        harness.renderProgram(256);
    }
    const float difference = loud->lufsMeter().momentary() - quiet->lufsMeter().momentary();
    EXPECT_NEAR(difference, 20.0f, 0.5f);   // a fader at 0.1 is 20 dB down
}

} // namespace
} // namespace vantle::test
