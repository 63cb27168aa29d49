// The virtual microphone: a node of our own that cycles with nobody listening and that
// another program records by its name.
#include "platform/audio/AudioStream.h"

#include "tests/platform/audio/CycleRecorder.h"
#include "tests/support/AudioSession.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>

namespace vantle {
namespace {

using test::AudioSessionSuite;
using test::CycleRecorder;

// The 16-bit samples of a WAV file's data chunk (a recorder stopped by a signal may leave
// the chunk's size unset: then the rest of the file).
std::vector<std::int16_t> wavSamples(const QByteArray& file)
{
    std::vector<std::int16_t> samples;
    qsizetype at = 12;
    while (at + 8 <= file.size()) {
        const QByteArray id = file.mid(at, 4);
        quint32 size = qFromLittleEndian<quint32>(file.constData() + at + 4);
        at += 8;
        if (id == "data") {
            if (size == 0 || size == 0xffffffff || at + qsizetype(size) > file.size()) size = quint32(file.size() - at);
            for (qsizetype i = at; i + 1 < at + qsizetype(size); i += 2)
                samples.push_back(qFromLittleEndian<qint16>(file.constData() + i));
            break;
        }
        at += size + (size & 1);
    }
    return samples;
}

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
    const std::vector<std::int16_t> samples = wavSamples(file.readAll());
    ASSERT_GT(samples.size(), 48000u * 2);
    // The last second: a 1 kHz tone at half scale in both channels.
    const std::size_t from = samples.size() - 48000 * 2;
    double sum = 0;
    int crossings = 0;
    for (std::size_t i = from; i < samples.size(); i += 2) {
        sum += double(samples[i]) * samples[i];
        if (i >= from + 2 && (samples[i - 2] < 0) != (samples[i] < 0)) ++crossings;
        EXPECT_NEAR(samples[i], samples[i + 1], 2) << i;
        if (HasFailure()) break;
    }
    const double rms = std::sqrt(sum / 48000);
    EXPECT_NEAR(rms, 0.5 / std::sqrt(2.0) * 32767, 600);
    EXPECT_NEAR(crossings, 2000, 20);
}

} // namespace
} // namespace vantle
