// The headphone output: the mix on the first two channels of a wider device, a rate
// converter for a device off 48 kHz (and none again once it is back), and a ring that
// runs dry playing silence rather than stale audio.
#include "ControllerHarness.h"

#include "app/audio/engine/AEIOAudioUnit.h"

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

TEST(HeadphoneOutput, aFourChannelDeviceHearsTheMixOnItsFirstTwoChannelsOnly)
{
    ControllerHarness harness;
    auto source = harness.addSource(QStringLiteral("hp"), true, false);
    std::vector<float> interleaved;
    for (int i = 0; i < 256; ++i) interleaved.insert(interleaved.end(), {0.25f, -0.5f});
    ASSERT_EQ(VKBufferQueuePlayerModuleEnqueueSampleBuffer(source.get(), interleaved.data(), 256, 2, 48000), 0);
    harness.renderProgram(256);
    StereoBlock device = harness.pullHeadphones(256, 4);
    for (std::uint32_t n = 0; n < 256; ++n) {
        ASSERT_NEAR(device.at(0, n), 0.25f, 1e-6);
        ASSERT_NEAR(device.at(1, n), -0.5f, 1e-6);
        ASSERT_EQ(device.at(2, n), 0.0f);
        ASSERT_EQ(device.at(3, n), 0.0f);
    }
}

TEST(HeadphoneOutput, aOneChannelDeviceHearsBothSides)
{
    ControllerHarness harness;
    auto source = harness.addSource(QStringLiteral("hp"), true, false);
    std::vector<float> interleaved;
    for (int i = 0; i < 256; ++i) interleaved.insert(interleaved.end(), {0.25f, 0.75f});
    VKBufferQueuePlayerModuleEnqueueSampleBuffer(source.get(), interleaved.data(), 256, 2, 48000);
    harness.renderProgram(256);
    EXPECT_NEAR(harness.pullHeadphones(256, 1).last(0), 0.5f, 1e-6);
}

TEST(HeadphoneOutput, theConverterFollowsTheDeviceRate)
{
    ControllerHarness harness;
    VKAudioUnitBufferedOutput& output = harness.controller.headphoneOutput();
    output.ioUnit()->setSampleRate(44100);
    output.setupBuffer();
    EXPECT_TRUE(output.hasConverter());
    EXPECT_EQ(output.converterOutputRate(), 44100);

    // At 44.1 kHz a device cycle of 441 frames takes 480 frames of the 48 kHz mix.
    auto source = harness.addSource(QStringLiteral("hp"), true, false);
    for (int cycle = 0; cycle < 8; ++cycle) {
        ControllerHarness::feed(*source, 0.5f, 480);
        harness.renderProgram(480);
    }
    StereoBlock device(441);
    for (int cycle = 0; cycle < 6; ++cycle) output.pull(device.list(), 441);
    EXPECT_NEAR(device.last(0), 0.5f, 1e-3);

    output.ioUnit()->setSampleRate(48000);
    output.setupBuffer();
    EXPECT_FALSE(output.hasConverter());
    EXPECT_EQ(output.converterOutputRate(), 0);
}

TEST(HeadphoneOutput, anEmptyRingPlaysSilence)
{
    ControllerHarness harness;
    StereoBlock device = harness.pullHeadphones(512);
    for (float sample : device.samples) ASSERT_EQ(sample, 0.0f);
}

} // namespace
} // namespace vantle::test
