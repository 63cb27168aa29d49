// The clap test end to end: a picture that flashes with every other tick of a sound and
// 120 ms after the ticks between is published live as the virtual camera and the virtual
// microphone, the calibration records three seconds through the recording client and the
// real recording service, and its analysis with the marks a user would set gives the
// offsets back. The stand-in sources have a latency of their own, which a calibration
// measures like any device's and which differs from one start of them to the next, so the
// known offset is found as the difference of two claps of one recording.
#include "app/output/Recorder.h"
#include "app/shell/AppState.h"
#include "app/shell/DelayCalculator.h"
#include "tests/recording-service/support/RecordingTestSession.h"
#include "tests/support/ClapMovie.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace vantle {
namespace {

using test::spinUntil;

class DelayCalibrationRecording : public test::SessionSuite<test::RecordingTestSession> {
protected:
    void TearDown() override
    {
        AppState::shared().delayCalculator = nullptr;
        DelayCalculator::setRecorderMaker({});
        SessionSuite::TearDown();
    }
};

TEST_F(DelayCalibrationRecording, TwoClapsAKnownTimeApartMeasureThatMuchApartWithinAFrame)
{
    VANTLE_SKIP_IF_MISSING(test::missingPrograms({QStringLiteral("ffmpeg")}));
    QTemporaryDir sources;
    test::ClapMovie clap;
    clap.duration = 20;
    clap.period = 1.0;
    clap.clickAt = 0;   // the sound's ticks come at every whole second
    clap.flashDelay = 0;
    clap.oddFlashDelay = 0.12;
    clap.width = 128;
    clap.height = 96;
    const QString video = sources.filePath(QStringLiteral("clap.bgrx")), sound = sources.filePath(QStringLiteral("clap.wav"));
    ASSERT_TRUE(clap.writeRaw(video, sound));
    ASSERT_TRUE(session_->startClapPlayback(video, QSize(clap.width, clap.height)));
    if (!session_->serviceRunning()) {
        ASSERT_TRUE(session_->startService());
    }

    DelayCalculator::setRecorderMaker([](const QString& path) { return std::make_shared<output::Recorder>(path); });
    AppState::shared().startDelayCalculation(AudioSourceSelection::none());
    const auto calculator = AppState::shared().delayCalculator.get();
    ASSERT_TRUE(calculator);
    QSignalSpy analysed(calculator.get(), &DelayCalculator::analysisFinished);
    ASSERT_TRUE(spinUntil([&] { return calculator->state.get() == DelayCalculator::State::recorded; }, 60000));
    ASSERT_TRUE(analysed.count() > 0 || analysed.wait(30000));
    if (!calculator->frames.get()) {
        const auto probe = session_->probe(calculator->url());
        FAIL() << "no sound found in " << calculator->url().toStdString() << ": " << probe.codecTypes.join(QLatin1Char(' ')).toStdString()
               << ", " << probe.duration << " s";
    }
    const auto& frames = *calculator->frames.get();
    ASSERT_GE(frames.size(), 80u) << "about three seconds";

    // The user's marks for each of the first two ticks: the tick's frame, and the first frame
    // showing the flash nearest after it. A tick in the last half second may have its flash
    // after the end of the recording.
    std::vector<int> delays;
    QString marks;
    for (std::size_t i = 0; i + DelayCalculator::FPS / 2 < frames.size() && delays.size() < 2; ++i) {
        if (frames[i].energy < 0.5f || (i > 0 && frames[i - 1].energy >= 0.5f)) continue;
        const std::size_t tick = frames[i + 1].energy > frames[i].energy ? i + 1 : i;
        const auto flash = test::ClapMovie::firstFlashFrame(calculator->url(), frames[tick].time.seconds() - 0.4);
        ASSERT_TRUE(flash) << "no flash after the tick at frame " << frames[tick].id();
        ASSERT_LT(std::size_t(*flash), frames.size());
        calculator->delta()->audio = frames[tick];
        calculator->delta()->video = frames[std::size_t(*flash)];
        const auto measured = calculator->delta()->delayMilliseconds();
        ASSERT_TRUE(measured);
        delays.push_back(*measured);
        marks += QStringLiteral(" tick at frame %1, flash at frame %2;").arg(tick).arg(*flash);
        i = tick + 1;
    }
    ASSERT_EQ(delays.size(), 2u) << "two ticks in the recording";
    // The clip's later flash shows from its first frame at or after 120 ms; which of the two
    // ticks has it depends on where the recording began.
    const double apart = std::ceil(*clap.oddFlashDelay * test::ClapMovie::frameRate - 1e-6) * 1000.0 / test::ClapMovie::frameRate;
    // Both marks fall on whole frames, so one frame either way (inclusive) is the resolution
    // of a measurement; a small margin keeps exactly one frame from failing on rounding.
    EXPECT_NEAR(std::abs(delays[1] - delays[0]), apart, 1000.0 / DelayCalculator::FPS + 0.5)
        << "measured " << delays[0] << " ms and " << delays[1] << " ms:" << marks.toStdString();
}

} // namespace
} // namespace vantle

#include "tests/support/Prerequisites.h"
