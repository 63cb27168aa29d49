// Input modules in a renderer driven cycle by cycle on this thread while a microphone
// node streams: one buffer of the microphone's channel count per cycle, with its sound
// once the ring holds it and silence when it runs short or the device has no input.
#include "app/audio/engine/AEAudioUnitInputModule.h"

#include "app/audio/engine/AEAudioDevice.h"
#include "app/audio/engine/AEBufferStack.h"
#include "app/audio/engine/AEIOAudioUnit.h"
#include "app/audio/engine/AERenderCycle.h"
#include "tests/app/audio/engine/OfflineRender.h"
#include "tests/support/AudioSession.h"
#include "tests/support/AudioToneSource.h"

#include <QThread>

#include <gtest/gtest.h>

#include <cmath>

namespace vantle {
namespace {

class AEAudioUnitInputModuleTest : public test::AudioSessionSuite {
protected:
    // The module's buffer goes to the output; the stack depth and channels it left are kept.
    void renderWith(AEAudioUnitInputModule* module)
    {
        render.setBlock([this, module](const AERenderCycle* cycle) {
            AEModuleRunProcess(module, cycle);
            depth.store(AEBufferStackGetCount(cycle->stack));
            if (const AudioBufferList* top = AEBufferStackGetBuffer(cycle->stack, 0)) channels.store(top->mNumberBuffers);
            AERenderCycleOutput(cycle, 1);
        });
    }
    float peakOfLast(std::size_t frames) const
    {
        float peak = 0;
        const auto& left = render.channel(0);
        for (std::size_t i = left.size() > frames ? left.size() - frames : 0; i < left.size(); ++i) peak = std::max(peak, std::fabs(left[i]));
        return peak;
    }

    test::OfflineRender render;
    std::atomic<int> depth{0};
    std::atomic<std::uint32_t> channels{0};
};

TEST_F(AEAudioUnitInputModuleTest, AModuleOnAMicrophonePushesItsSoundOrSilenceEachCycle)
{
    test::AudioToneSource microphone(QStringLiteral("module-mic"), 440, 0.25f, 1);
    ASSERT_TRUE(microphone.start());
    std::shared_ptr<AEAudioDevice> device;
    ASSERT_TRUE(test::spinUntil([&] { return (device = AEAudioDevice::audioDeviceWithUID(QStringLiteral("module-mic"))) != nullptr; }, 10000));
    AEAudioUnitInputModule module(&render.renderer);
    EXPECT_TRUE(module.ownsIOUnit());
    EXPECT_EQ(module.ioUnit()->sampleRate(), 48000);
    module.ioUnit()->setAudioDevice(device);
    ASSERT_TRUE(module.start());
    EXPECT_TRUE(module.running());
    EXPECT_EQ(module.numberOfInputChannels(), 1);
    renderWith(&module);

    // Before the ring has a cycle's worth: a silent buffer of the microphone's channel count.
    render.cycle(256);
    EXPECT_EQ(depth.load(), 1);
    EXPECT_EQ(channels.load(), 1u);
    // Cycles at roughly the device's pace: its sound comes through.
    bool heard = false;
    for (int i = 0; i < 400 && !heard; ++i) {
        QThread::msleep(5);
        render.cycle(256);
        heard = peakOfLast(256) > 0.2f;
    }
    EXPECT_TRUE(heard);
    EXPECT_EQ(depth.load(), 1);
    EXPECT_GT(AEAudioUnitInputModuleInputCycleTimeStamp(&module).mHostTime, 0u);

    module.stop();
    EXPECT_FALSE(module.running());
}

TEST_F(AEAudioUnitInputModuleTest, AModuleWhoseDeviceHasNoInputPushesSilentStereo)
{
    ASSERT_TRUE(session->addDevice(QStringLiteral("output-only"), QStringLiteral("Audio/Sink")));
    std::shared_ptr<AEAudioDevice> device;
    ASSERT_TRUE(test::spinUntil([&] { return (device = AEAudioDevice::audioDeviceWithUID(QStringLiteral("output-only"))) != nullptr; }, 10000));
    AEAudioUnitInputModule module(&render.renderer);
    module.ioUnit()->setAudioDevice(device);
    module.start();
    EXPECT_EQ(module.numberOfInputChannels(), 0);
    renderWith(&module);
    render.cycles(5, 128);
    EXPECT_EQ(depth.load(), 1);
    EXPECT_EQ(channels.load(), 2u);
    EXPECT_EQ(peakOfLast(640), 0.0f);
}

TEST_F(AEAudioUnitInputModuleTest, AModuleOnAUnitItDoesNotOwnSwitchesItsInputOnly)
{
    AEIOAudioUnit unit;
    unit.setOutputEnabled(false);
    AEAudioUnitInputModule module(&render.renderer, &unit);
    EXPECT_FALSE(module.ownsIOUnit());
    EXPECT_TRUE(module.setup());
    EXPECT_TRUE(module.start());
    EXPECT_TRUE(unit.inputEnabled());
    module.stop();
    EXPECT_FALSE(unit.inputEnabled());
    // Its renderer's rate does not reach a unit it does not own.
    render.renderer.setSampleRate(44100);
    EXPECT_EQ(unit.sampleRate(), 0);
}

} // namespace
} // namespace vantle
