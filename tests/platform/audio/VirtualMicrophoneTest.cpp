// The virtual microphone: a node of our own that cycles with nobody listening (or rests
// when told nothing needs it) and that another program records by its name.
#include "platform/audio/AudioStream.h"

#include "tests/platform/audio/CycleRecorder.h"
#include "tests/support/AudioSession.h"
#include "tests/support/WavTone.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

namespace vantle {
namespace {

using test::AudioSessionSuite;
using test::CycleRecorder;

class VirtualMicrophoneTest : public AudioSessionSuite {
protected:
    // The node's scheduling state as the daemon reports it ("running", "suspended", ...).
    QString nodeState() const
    {
        static const QRegularExpression state(QStringLiteral(R"re(state: "(\w+)")re"));
        const QString info =
            QString::fromUtf8(session->run(QStringLiteral("pw-cli"), {QStringLiteral("info"), QStringLiteral("VantleAudioDevice_UID")}));
        return state.match(info).captured(1);
    }

    // Records the node by its name with another program until a second and a half of sound
    // has come, and measures the last second of it.
    test::WavTone recordByName(const QString& fileName) const
    {
        const QString path = session->path(fileName);
        auto recorder = session->launch(QStringLiteral("pw-record"),
                                        {QStringLiteral("--target"), QStringLiteral("VantleAudioDevice_UID"), QStringLiteral("--rate"),
                                         QStringLiteral("48000"), QStringLiteral("--channels"), QStringLiteral("2"),
                                         QStringLiteral("--format"), QStringLiteral("s16"), path});
        // A second and a half of sound (more than 48000 frames of two channels).
        const bool recorded = test::spinUntil([&] { return QFile(path).size() > 44 + 48000 * 4 * 3 / 2; }, 15000);
        test::AudioSession::end(recorder.get());
        EXPECT_TRUE(recorded) << QFile(path).size();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return test::WavTone::measure(file.readAll(), 48000, 2, 1.0);
    }

    // A 1 kHz tone at half scale in both channels.
    static void expectTheTone(const test::WavTone& heard)
    {
        EXPECT_GT(heard.loudFraction, 0.8);
        EXPECT_NEAR(heard.rms, 0.5 / std::sqrt(2.0) * 32767, 600);
        EXPECT_NEAR(heard.hz, 1000, 10);
        EXPECT_TRUE(heard.channelsAgree);
    }
};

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

    expectTheTone(recordByName(QStringLiteral("vmic.wav")));
}

TEST_F(VirtualMicrophoneTest, AtRestItStaysPublishedAndARecorderStillHearsIt)
{
    CycleRecorder tone(1000, 0.5f);
    AudioStream microphone(AudioStreamOptions::virtualMicrophone());
    ASSERT_TRUE(microphone.start(&tone));
    ASSERT_TRUE(session->waitForNode(QStringLiteral("VantleAudioDevice_UID")));
    ASSERT_TRUE(test::spinUntil([&] { return nodeState() == QLatin1String("running"); }, 10000)) << nodeState().toStdString();

    // Nothing needs it: the daemon stops scheduling it, and the device is still there.
    microphone.setAlwaysProcess(false);
    EXPECT_TRUE(test::spinUntil([&] { return nodeState() != QLatin1String("running"); }, 10000)) << nodeState().toStdString();
    EXPECT_TRUE(session->hasNode(QStringLiteral("VantleAudioDevice_UID")));

    // A recorder linking to it wakes it.
    expectTheTone(recordByName(QStringLiteral("resting.wav")));

    // Needed again: it cycles with nobody listening.
    microphone.setAlwaysProcess(true);
    EXPECT_TRUE(test::spinUntil([&] { return nodeState() == QLatin1String("running"); }, 10000)) << nodeState().toStdString();
    const std::uint64_t before = tone.cycles.load();
    EXPECT_TRUE(test::spinUntil([&] { return tone.cycles.load() > before + 20; }, 10000));
}

} // namespace
} // namespace vantle
