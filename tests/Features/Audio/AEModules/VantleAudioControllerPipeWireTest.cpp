// The controller on a private PipeWire, as the program runs it: the program mix published
// as the virtual microphone and the monitoring mix played on a headphone sink, both
// recorded by other clients. A channel sent to the virtual microphone only (1 kHz at fader
// 0.5) arrives there 6 dB down and never on the headphones; a headphone-only channel
// (3 kHz) is heard only on the headphones.
#include "ControllerHarness.h"

#include "app/audio/engine/AEAudioDevice.h"
#include "tests/support/AudioSession.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace vantle::test {
namespace {

constexpr double pi = 3.141592653589793;

// A source delivering a tone at the real-time pace from a thread of its own, as a capture
// thread would.
class PacedTone {
public:
    PacedTone(std::shared_ptr<VKBufferQueuePlayerModule> channel, double hertz)
        : channel_(std::move(channel)), hertz_(hertz), thread_([this] { run(); })
    {
    }
    ~PacedTone()
    {
        stop_ = true;
        thread_.join();
    }

private:
    void run()
    {
        const auto start = std::chrono::steady_clock::now();
        std::uint64_t delivered = 0;
        std::vector<float> samples(4800 * 2);
        while (!stop_) {
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // Ahead of the clock (below the backlog drift compensation skips at once), so a
            // late wake-up of this thread under load does not leave the channel short.
            const auto due = std::uint64_t((elapsed + 0.06) * 48000);
            const auto frames = std::uint32_t(std::min<std::uint64_t>(due - std::min(due, delivered), 4800));
            for (std::uint32_t n = 0; n < frames; ++n)
                samples[2 * n] = samples[2 * n + 1] =
                    0.5f * float(std::sin(2 * pi * hertz_ * double(delivered + n) / 48000.0));
            if (frames) VKBufferQueuePlayerModuleEnqueueSampleBuffer(channel_.get(), samples.data(), frames, 2, 48000);
            delivered += frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::shared_ptr<VKBufferQueuePlayerModule> channel_;
    double hertz_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The amplitude of `hertz` in the left channel of a recording, over 0.1 s windows of its
// last second: the loudest window's, or with `loudest` false the sum over the second
// (which any trace of the tone raises).
double amplitudeAt(const QByteArray& wave, double hertz, bool loudest = true)
{
    constexpr qsizetype window = 4800;
    const qsizetype frames = (wave.size() - 44) / 4;
    if (frames < 10 * window) return -1;
    // The loudest of every window after the first second (a loaded machine's dropouts
    // spoil some windows, never all of them); the sum over the last ten for what leaks.
    const qsizetype first = loudest ? std::min<qsizetype>(48000, frames - 10 * window) : frames - 10 * window;
    double best = 0, total = 0;
    for (qsizetype start = first; start + window <= frames; start += window) {
        double re = 0, im = 0;
        for (qsizetype i = start; i < start + window; ++i) {
            const double value = qFromLittleEndian<qint16>(wave.constData() + 44 + i * 4) / 32768.0;
            re += value * std::cos(2 * pi * hertz * double(i) / 48000.0);
            im += value * std::sin(2 * pi * hertz * double(i) / 48000.0);
        }
        const double amplitude = 2 * std::hypot(re, im) / window;
        best = std::max(best, amplitude);
        total += amplitude;
    }
    return loudest ? best : total;
}

class ControllerOnPipeWire : public AudioSessionSuite {};

TEST_F(ControllerOnPipeWire, eachRecordedMixCarriesOnlyItsChannels)
{
    ASSERT_TRUE(session->addDevice(QStringLiteral("test_headphones"), QStringLiteral("Audio/Sink")));
    VantleAudioController controller;   // the program's own: built-in effect, at level 0
    ASSERT_TRUE(spinUntil(
        [&] { return controller.setVirtualMicOutputWithDeviceUUID(QStringLiteral("VantleAudioDevice_UID")); }, 10000));
    std::shared_ptr<AEAudioDevice> headphones;
    ASSERT_TRUE(spinUntil(
        [&] { return (headphones = AEAudioDevice::audioDeviceWithUID(QStringLiteral("test_headphones"))) != nullptr; },
        10000));
    ASSERT_TRUE(controller.setHeadphoneOutputDevice(headphones));
    QString error;
    ASSERT_TRUE(controller.startWithError(&error)) << error.toStdString();
    ASSERT_TRUE(session->waitForNode(QStringLiteral("VantleAudioDevice_UID")));

    auto micOnly = controller.addBufferStreamWithIdentifier(QStringLiteral("presenter"), 48000, 2);
    micOnly->setShouldSendToVirtualMic(true);
    micOnly->setTargetVolume(0.5f);
    auto headphonesOnly = controller.addBufferStreamWithIdentifier(QStringLiteral("cue"), 48000, 2);
    headphonesOnly->setIncludeInHeadphones(true);
    headphonesOnly->setTargetVolume(1.0f);
    PacedTone presenter(micOnly, 1000), cue(headphonesOnly, 3000);

    const QString micPath = session->path(QStringLiteral("controller-vmic.wav"));
    const QString headphonePath = session->path(QStringLiteral("controller-headphones.wav"));
    const QStringList format{QStringLiteral("--rate"), QStringLiteral("48000"), QStringLiteral("--channels"),
                             QStringLiteral("2"), QStringLiteral("--format"), QStringLiteral("s16")};
    auto micRecorder = session->launch(QStringLiteral("pw-record"),
                                       QStringList{QStringLiteral("--target"), QStringLiteral("VantleAudioDevice_UID")}
                                           + format + QStringList{micPath});
    auto headphoneRecorder = session->launch(
        QStringLiteral("pw-record"),
        QStringList{QStringLiteral("-P"), QStringLiteral("{ stream.capture.sink=true }"), QStringLiteral("--target"),
                    QStringLiteral("test_headphones")}
            + format + QStringList{headphonePath});
    const qint64 enough = 44 + 48000 * 4 * 4;   // four seconds
    ASSERT_TRUE(spinUntil([&] { return QFile(micPath).size() > enough && QFile(headphonePath).size() > enough; },
                          20000));
    AudioSession::end(micRecorder.get());
    AudioSession::end(headphoneRecorder.get());

    QFile micFile(micPath), headphoneFile(headphonePath);
    ASSERT_TRUE(micFile.open(QIODevice::ReadOnly));
    ASSERT_TRUE(headphoneFile.open(QIODevice::ReadOnly));
    const QByteArray mic = micFile.readAll(), monitor = headphoneFile.readAll();
    // A channel mixed in where it does not belong adds at least 0.25 in each of the ten
    // windows (2.5 summed); what a loaded machine's dropouts of the other tone spread
    // over the spectrum stays far below the bound.
    constexpr double leakBound = 0.05;
    EXPECT_NEAR(amplitudeAt(mic, 1000), 0.25, 0.03);   // 0.5 at fader 0.5: 6 dB down
    EXPECT_LT(amplitudeAt(mic, 3000, false), leakBound);
    EXPECT_NEAR(amplitudeAt(monitor, 3000), 0.5, 0.05);
    EXPECT_LT(amplitudeAt(monitor, 1000, false), leakBound);
}

} // namespace
} // namespace vantle::test
