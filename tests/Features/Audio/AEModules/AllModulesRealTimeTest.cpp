// The whole graph offline inside the real-time trap: the effect, buffer-queue channels
// (one converting 44.1 kHz), a microphone channel with its delay, music, both meters and
// the headphone ring, each routing, with the producer and the headphone pull too. Nothing
// on those paths may allocate, free or take a lock, including across a channel-list
// change and a re-set-up made between cycles.
#include "ControllerHarness.h"

#include "Features/Audio/AEModules/VKDelayedInputModule.h"
#include "Features/Audio/AEModules/VKMusicPlayerModule.h"
#include "Features/Audio/AEModules/VKSoundEffectResource.h"
#include "app/audio/engine/AEAudioDevice.h"
#include "tests/support/RealTimeTrap.h"

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

constexpr std::uint32_t cycleFrames = 512;

TEST(AllModulesRealTime, renderingEveryModuleNeitherAllocatesNorLocks)
{
    ControllerHarness harness(VKSoundEffectResource::path());
    VantleAudioController& controller = harness.controller;
    ASSERT_NE(controller.soundEffectPlayer(), nullptr);
    controller.setMagicWandVolume(0.5f);

    auto both = harness.addSource(QStringLiteral("both"), true, true, 0.7f);
    auto headphonesOnly = harness.addSource(QStringLiteral("hp"), true, false, 0.5f);
    auto micOnly = harness.addSource(QStringLiteral("mic"), false, true, 0.9f);
    auto converted = controller.addBufferStreamWithIdentifier(QStringLiteral("cd"), 44100, 2);
    converted->setShouldSendToVirtualMic(true);
    converted->setTargetVolume(0.8f);
    auto device = std::make_shared<AEAudioDevice>(AudioObjectID(4242));
    device->setUID(QStringLiteral("offline-microphone"));
    auto microphone = controller.addAudioInputWithDevice(device);
    ASSERT_TRUE(microphone);
    microphone->setIncludeInHeadphones(true);
    microphone->setShouldSendToVirtualMic(true);
    microphone->setTargetVolume(1.0f);
    auto music = controller.startMusic(VKSoundEffectResource::path(), 0.6f);
    ASSERT_TRUE(music);
    music->setIncludeInHeadphones(true);
    music->setShouldSendToVirtualMic(true);

    std::vector<float> tone(cycleFrames * 2);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = float(i % 97) / 97.0f - 0.5f;
    StereoBlock program(cycleFrames), monitor(cycleFrames), monitorFourChannels(cycleFrames, 4);
    auto cycle = [&] {
        for (auto* source : {both.get(), headphonesOnly.get(), micOnly.get()})
            VKBufferQueuePlayerModuleEnqueueSampleBuffer(source, tone.data(), cycleFrames, 2, 48000);
        VKBufferQueuePlayerModuleEnqueueSampleBuffer(converted.get(), tone.data(), 470, 2, 44100);
        harness.renderProgramInto(program);
        controller.headphoneOutput().pull(monitor.list(), cycleFrames / 2);
        controller.headphoneOutput().pull(monitorFourChannels.list(), cycleFrames / 2);
    };

    // Warm up outside the trap: first-use work in libraries is not the cycle's.
    for (int i = 0; i < 20; ++i) cycle();

    RealTimeTrap trap;
    auto trapped = [&](int cycles) {
        RealTimeTrap::Scope scope(trap);
        for (int i = 0; i < cycles; ++i) cycle();
    };
    trapped(100);
    // Main-thread changes between cycles: a channel leaves, a format and a device change.
    controller.removeChannelModule(headphonesOnly);
    converted->setChannelCount(2, 48000);
    controller.headphoneOutput().setupBuffer();
    controller.setHeadphonesMuted(true);
    trapped(100);
    controller.setHeadphonesMuted(false);
    controller.setOutputMuted(true);
    trapped(10);
    controller.setOutputMuted(false);
    trapped(100);

    EXPECT_EQ(trap.violations(), 0) << "first: " << trap.firstViolation()
                                    << (RealTimeTrap::trapCatchesMalloc() ? "" : " (malloc not trapped in this build)");
    // And the graph did make sound all along.
    double energy = 0;
    for (float sample : program.samples) energy += double(sample) * sample;
    EXPECT_GT(energy, 0.0);
}

} // namespace
} // namespace vantle::test
