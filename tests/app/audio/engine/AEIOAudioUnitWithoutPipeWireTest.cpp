// With no PipeWire daemon to talk to, the device layer answers emptily and the units fail
// to set up with a clear error instead of crashing or waiting.
#include "app/audio/engine/AEAudioDevice.h"
#include "app/audio/engine/AEAudioUnitOutput.h"
#include "app/audio/engine/AEIOAudioUnit.h"
#include "app/audio/engine/AERenderer.h"
#include "platform/audio/AudioDeviceRegistry.h"
#include "platform/audio/AudioStream.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(AEIOAudioUnitWithoutPipeWire, QueriesAnswerEmptilyAndUnitsFailClearly)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    qputenv("XDG_RUNTIME_DIR", empty.path().toLocal8Bit());
    qputenv("PIPEWIRE_RUNTIME_DIR", empty.path().toLocal8Bit());
    qunsetenv("PIPEWIRE_REMOTE");

    EXPECT_FALSE(AudioDeviceRegistry::shared().isConnected());
    EXPECT_TRUE(AEAudioDevice::availableAudioDevices().empty());
    EXPECT_EQ(AEAudioDevice::defaultOutputAudioDevice(), nullptr);
    EXPECT_EQ(AEAudioDevice::audioDeviceWithUID(QStringLiteral("some-mic")), nullptr);
    // The virtual microphone is ours to publish: it is still named, and fails only to start.
    const auto microphone = AEAudioDevice::audioDeviceWithUID(QString::fromLatin1(AEAudioDevice::virtualMicrophoneUID));
    ASSERT_TRUE(microphone);

    AERenderer renderer;
    AEAudioUnitOutput output(&renderer);
    output.ioUnit()->setAudioDevice(microphone);
    QString error;
    EXPECT_FALSE(output.start(&error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Unable to instantiate IO unit"))) << error.toStdString();
    EXPECT_EQ(output.ioUnit()->lastError(), AEIOAudioUnit::instantiateFailed);
    EXPECT_FALSE(output.isRunning());
    EXPECT_EQ(output.audioUnit(), nullptr);

    AudioStream stream(AudioStreamOptions::virtualMicrophone());
    EXPECT_FALSE(stream.start(nullptr, &error));
    EXPECT_EQ(stream.state(), AudioStream::State::error);
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
} // namespace vantle
