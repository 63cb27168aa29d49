// The virtual microphone: a node of our own that cycles with nobody listening and that
// another program records by its name.
#include "platform/audio/AudioStream.h"

#include "tests/platform/audio/CycleRecorder.h"
#include "tests/support/AudioSession.h"
#include "tests/support/WavTone.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

namespace vantle {
namespace {

using test::AudioSessionSuite;
using test::CycleRecorder;

class VirtualMicrophoneTest : public AudioSessionSuite {};

TEST_F(VirtualMicrophoneTest, CyclesWithNobodyListeningAndIsRecordedByNameWithItsTone)
{
    CycleRecorder tone(1000, 0.5f);
    AudioStream microphone(AudioStreamOptions::virtualMicrophone());
    ASSERT_TRUE(microphone.start(&tone));
    ASSERT_TRUE(session->waitForNode(QStringLiteral("VantleAudioDevice_UID")));
    const QByteArray node = session->listing(QStringLiteral("Node"));
    EXPECT_TRUE(node.contains("media.class = \"Audio/Source\""));
    EXPECT_TRUE(node.contains("node.description = \"Vantle Audio\""));
    // No consumer yet, and the mix runs all the same.
    EXPECT_TRUE(test::spinUntil([&] { return tone.cycles.load() > 20; }, 10000)) << tone.cycles.load();

    const QString path = session->path(QStringLiteral("vmic.wav"));
    auto recorder = session->launch(QStringLiteral("pw-record"),
                                    {QStringLiteral("--target"), QStringLiteral("VantleAudioDevice_UID"), QStringLiteral("--rate"),
                                     QStringLiteral("48000"), QStringLiteral("--channels"), QStringLiteral("2"),
                                     QStringLiteral("--format"), QStringLiteral("s16"), path});
    // A second and a half of sound (more than 48000 frames of two channels).
    ASSERT_TRUE(test::spinUntil([&] { return QFile(path).size() > 44 + 48000 * 4 * 3 / 2; }, 15000)) << QFile(path).size();
    test::AudioSession::end(recorder.get());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The last second: a 1 kHz tone at half scale in both channels.
    const test::WavTone heard = test::WavTone::measure(file.readAll(), 48000, 2, 1.0);
    EXPECT_GT(heard.loudFraction, 0.8);
    EXPECT_NEAR(heard.rms, 0.5 / std::sqrt(2.0) * 32767, 600);
    EXPECT_NEAR(heard.hz, 1000, 10);
    EXPECT_TRUE(heard.channelsAgree);
}

} // namespace
} // namespace vantle
