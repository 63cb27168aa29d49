// Device outputs driving a renderer on a private PipeWire: the virtual microphone
// published through an output and recorded by name, silence without a renderer, the
// renderer following the unit's rate, and the real-time thread mark.
#include "app/audio/engine/AEAudioUnitOutput.h"

#include "app/audio/engine/AEAudioDevice.h"
#include "app/audio/engine/AEAudioThreadMark.h"
#include "app/audio/engine/AEIOAudioUnit.h"
#include "app/audio/engine/AEManagedValue.h"
#include "app/audio/engine/AERenderer.h"
#include "platform/audio/AudioStream.h"
#include "tests/app/audio/engine/EngineTestBuffers.h"
#include "tests/support/AudioSession.h"
#include "tests/support/WavTone.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace vantle {
namespace {

class AEAudioUnitOutputTest : public test::AudioSessionSuite {
protected:
    static std::shared_ptr<AEAudioDevice> device(const QString& uid)
    {
        // The device list is polled because a node just added may take a while to show up. After
        // 10 s without a match the result is null.
        std::shared_ptr<AEAudioDevice> found;
        test::spinUntil([&] { return (found = AEAudioDevice::audioDeviceWithUID(uid)) != nullptr; }, 10000);
        return found;
    }
};

// A renderer block writing a sine into every output channel.
struct ToneBlock {
    // Radians per frame: 1000 Hz at 48 kHz makes one period every 48 frames.
    double step = 2 * M_PI * 1000 / 48000;
    // Kept between cycles so that the sine runs on without a jump at buffer borders.
    double phase = 0;
    void operator()(const AERenderCycle* cycle)
    {
        // Frames are the outer loop so that the phase moves once per frame and every channel gets
        // the same value. With the loops swapped, each channel would advance it and the channels
        // would differ.
        for (std::uint32_t f = 0; f < cycle->frames; ++f) {
            const float value = 0.5f * float(std::sin(phase));
            phase += step;
            for (std::uint32_t b = 0; b < cycle->output->mNumberBuffers; ++b) static_cast<float*>(cycle->output->mBuffers[b].mData)[f] = value;
        }
    }
};

TEST_F(AEAudioUnitOutputTest, TheVirtualMicrophonesOutputPublishesItsNodeWithTheRenderersSound)
{
    AERenderer renderer;
    // Shared, so that copies of the renderer's block all advance the same phase.
    auto tone = std::make_shared<ToneBlock>();
    renderer.setBlock([tone](const AERenderCycle* cycle) { (*tone)(cycle); });
    AEAudioUnitOutput output(&renderer);
    output.ioUnit()->setAudioDevice(AEAudioDevice::audioDeviceWithUID(QString::fromLatin1(AEAudioDevice::virtualMicrophoneUID)));
    QString error;
    ASSERT_TRUE(output.start(&error)) << error.toStdString();
    EXPECT_TRUE(output.isRunning());
    ASSERT_TRUE(session->waitForNode(QStringLiteral("VantleAudioDevice_UID")));
    EXPECT_EQ(renderer.sampleRate(), 48000);
    EXPECT_EQ(renderer.numberOfOutputChannels(), 2);

    const QString path = session->path(QStringLiteral("engine-vmic.wav"));
    auto recorder = session->launch(QStringLiteral("pw-record"),
                                    {QStringLiteral("--target"), QStringLiteral("VantleAudioDevice_UID"), QStringLiteral("--rate"),
                                     QStringLiteral("48000"), QStringLiteral("--channels"), QStringLiteral("2"),
                                     QStringLiteral("--format"), QStringLiteral("s16"), path});
    // Waits for more than one second of sound: a 44-byte WAV header plus 48000 frames of two
    // 16-bit samples, 192044 bytes. The half second measured below then lies clear of the
    // recording's start.
    ASSERT_TRUE(test::spinUntil([&] { return QFile(path).size() > 44 + 48000 * 4; }, 15000));
    // The recorder is ended before the file is read, so that it is no longer being written.
    test::AudioSession::end(recorder.get());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The last half second: half-scale 1 kHz in both channels.
    const test::WavTone heard = test::WavTone::measure(file.readAll(), 48000, 2, 0.5);
    EXPECT_GT(heard.loudFraction, 0.8);
    // A sine of amplitude 0.5 has an RMS of 0.5 / √2 of full scale, about 11585 in 16-bit units;
    // the tolerance is about 7 %.
    EXPECT_NEAR(heard.rms, 0.5 / std::sqrt(2.0) * 32767, 800);
    EXPECT_NEAR(heard.hz, 1000, 10);
    EXPECT_TRUE(heard.channelsAgree);

    output.stop();
    EXPECT_FALSE(output.isRunning());
    EXPECT_TRUE(session->waitForNode(QStringLiteral("VantleAudioDevice_UID"), false));
}

TEST_F(AEAudioUnitOutputTest, AnOutputWithoutARendererIsSilentAndTheThreadMarkFollowsItsCycles)
{
    ASSERT_TRUE(session->addDevice(QStringLiteral("mark-sink"), QStringLiteral("Audio/Sink")));
    AEAudioUnitOutput output(nullptr);
    output.ioUnit()->setAudioDevice(device(QStringLiteral("mark-sink")));
    // The unit's block, called the way the device's thread calls it.
    test::TestBufferList list(2, 256, 9.0f);
    AudioTimeStamp stamp{};
    {
        AEAudioThreadReadScope scope;
        output.ioUnit()->renderBlock()(list.list(), 256, &stamp);
    }
    // The list was filled with 9, so zeros in the first and last samples show that the block wrote
    // silence and did not just leave the buffers alone.
    EXPECT_EQ(list.at(0, 0), 0.0f);
    EXPECT_EQ(list.at(1, 255), 0.0f);
    // That call marked this thread; the device's cycles mark theirs.
    EXPECT_TRUE(AEAudioThreadMarkIsCurrentThread());

    ASSERT_TRUE(output.start());
    // Both conditions are needed: the mark still names this thread from the direct call above, and
    // an empty mark would also differ from this thread. Only a cycle on another thread meets both.
    EXPECT_TRUE(test::spinUntil(
        [] { return AEAudioThreadMark.load() != std::thread::id{} && !AEAudioThreadMarkIsCurrentThread(); }, 10000));
    output.stop();
    // Stopping clears the mark; a default-made id stands for no thread.
    EXPECT_EQ(AEAudioThreadMark.load(), std::thread::id{});
}

TEST_F(AEAudioUnitOutputTest, TheRendererFollowsTheUnitsRateAndIsToldOncePerChange)
{
    ASSERT_TRUE(session->addDevice(QStringLiteral("follow-sink"), QStringLiteral("Audio/Sink")));
    AERenderer renderer;
    AEAudioUnitOutput output(&renderer);
    output.ioUnit()->setAudioDevice(device(QStringLiteral("follow-sink")));
    ASSERT_TRUE(output.start());
    // The spies are attached after the start, so changes announced while starting are not counted.
    QSignalSpy rate(&output, &AEAudioUnitOutput::didChangeSampleRate);
    QSignalSpy channels(&output, &AEAudioUnitOutput::didChangeNumberOfOutputChannels);
    output.setSampleRate(44100);
    // The rate is set on the output and arrives at the renderer by the time the call returns, with
    // one signal for it and none for the unchanged channel count.
    EXPECT_EQ(renderer.sampleRate(), 44100);
    EXPECT_EQ(rate.count(), 1);
    EXPECT_EQ(channels.count(), 0);
    // An update that changes neither rate nor channels says nothing.
    output.ioUnit()->updateStreamFormat();
    EXPECT_EQ(rate.count(), 1);
    EXPECT_EQ(channels.count(), 0);
    EXPECT_TRUE(output.isRunning());
    // A replaced renderer takes the unit's format.
    AERenderer replacement;
    // The replacement never had a rate set and gets 44100 at once, without the output being
    // restarted.
    output.setRenderer(&replacement);
    EXPECT_EQ(replacement.sampleRate(), 44100);
    EXPECT_EQ(output.renderer(), &replacement);
}

} // namespace
} // namespace vantle
