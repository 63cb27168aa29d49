// Microphone channels through the controller: one channel per device (found again by the
// device's UID), the 0.3 s delay until the owner sets another, removal by the device's
// object id, and a microphone that delivers nothing mixing as silence.
#include "ControllerHarness.h"

#include "Features/Audio/AEModules/VKDelayedInputModule.h"
#include "app/audio/engine/AEAudioDevice.h"
#include "app/audio/engine/AEDelayModule.h"

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

// Takes the object id and the UID separately, so a test can present the same UID under two
// different ids.
std::shared_ptr<AEAudioDevice> offlineMicrophone(AudioObjectID id, const QString& uid)
{
    auto device = std::make_shared<AEAudioDevice>(id);
    device->setUID(uid);
    return device;
}

TEST(DelayedInput, oneChannelPerDeviceDelayedByDefaultUntilSet)
{
    ControllerHarness harness;
    auto device = offlineMicrophone(7, QStringLiteral("usb-microphone"));
    auto channel = harness.controller.addAudioInputWithDevice(device);
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->uid(), QStringLiteral("usb-microphone"));
    // The channel reports 0 until a delay is set, while its delay module already runs at 0.3 s;
    // the channel's value alone does not tell the delay in effect.
    EXPECT_EQ(channel->delayTime(), 0.0);
    EXPECT_NEAR(channel->delayModule().delayTime(), 0.3, 1e-9);
    // Fully wet with no feedback: only the delayed signal passes, once, without the direct sound
    // or repeats.
    EXPECT_NEAR(channel->delayModule().wetDryMix(), 100, 1e-9);
    EXPECT_NEAR(channel->delayModule().feedback(), 0, 1e-9);
    channel->setDelayTime(0.12);
    EXPECT_EQ(channel->delayTime(), 0.12);
    EXPECT_NEAR(channel->delayModule().delayTime(), 0.12, 1e-9);

    // The id differs (8 instead of 7) but the UID matches, so the existing channel comes back and
    // no second one is added.
    EXPECT_EQ(harness.controller.addAudioInputWithDevice(offlineMicrophone(8, QStringLiteral("usb-microphone"))),
              channel);
    EXPECT_EQ(harness.controller.channelModules().size(), 1u);
    QString error;
    // Without a device the result is null and the reason goes to the optional error string.
    EXPECT_FALSE(harness.controller.addAudioInputWithDevice(nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(DelayedInput, removalGoesByTheDevicesObjectId)
{
    ControllerHarness harness;
    auto first = harness.controller.addAudioInputWithDevice(offlineMicrophone(11, QStringLiteral("mic-a")));
    auto second = harness.controller.addAudioInputWithDevice(offlineMicrophone(12, QStringLiteral("mic-b")));
    // An unknown id also answers true, so true does not prove that a channel was removed; the list
    // size does.
    EXPECT_TRUE(harness.controller.removeAudioInputDeviceWithID(999));
    EXPECT_EQ(harness.controller.channelModules().size(), 2u);
    EXPECT_TRUE(harness.controller.removeAudioInputDeviceWithID(11));
    // The test's own pointer keeps the removed module alive, so its state can still be read after
    // it has left the list.
    EXPECT_TRUE(first->removed());
    EXPECT_FALSE(second->removed());
    ASSERT_EQ(harness.controller.channelModules().size(), 1u);
    EXPECT_EQ(harness.controller.channelModules().front(), second);
}

TEST(DelayedInput, aMicrophoneThatDeliversNothingMixesAsSilence)
{
    ControllerHarness harness;
    auto microphone = harness.controller.addAudioInputWithDevice(offlineMicrophone(21, QStringLiteral("mic")));
    // Both routes and a non-zero target put the microphone into both mixes; otherwise the test
    // could pass without mixing it at all.
    microphone->setShouldSendToVirtualMic(true);
    microphone->setIncludeInHeadphones(true);
    microphone->setTargetVolume(1.0f);
    auto other = harness.addSource(QStringLiteral("other"), true, true);
    for (int cycle = 0; cycle < 4; ++cycle) {
        ControllerHarness::feed(*other, 0.2f, 256);
        StereoBlock program = harness.renderProgram(256);
        // The mix must equal the other source alone: a higher value would mean the idle microphone
        // added something, a lower one that it disturbed its neighbour.
        for (std::uint32_t n = 0; n < 256; ++n) ASSERT_NEAR(program.at(1, n), 0.2f, 1e-6);
        EXPECT_NEAR(harness.pullHeadphones(256).last(0), 0.2f, 1e-6);
    }
}

} // namespace
} // namespace vantle::test
