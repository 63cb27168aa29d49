// The clap test end to end: a picture that flashes 120 ms after each click of its sound
// is published live as the virtual camera and the virtual microphone, the calibration
// records three seconds through the recording client and the real recording service,
// and its analysis with the marks a user would set gives the offset back.
#include "app/output/Recorder.h"
#include "app/shell/AppState.h"
#include "app/shell/DelayCalculator.h"
#include "tests/recording-service/support/RecordingTestSession.h"
#include "tests/support/ClapMovie.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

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

TEST_F(DelayCalibrationRecording, ARecordedClapGivesTheKnownOffsetWithinAFrame)
{
    VANTLE_SKIP_IF_MISSING(test::missingPrograms({QStringLiteral("ffmpeg")}));
    QTemporaryDir sources;
    test::ClapMovie clap;
    clap.duration = 20;
    clap.period = 1.0;
    clap.clickAt = 0.3;
    clap.flashDelay = 0.12;
    clap.width = 128;
    clap.height = 96;
    const QString video = sources.filePath(QStringLiteral("clap.bgrx")), sound = sources.filePath(QStringLiteral("clap.wav"));
    ASSERT_TRUE(clap.writeRaw(video, sound));
    ASSERT_TRUE(session_->startPlayback(video, QSize(clap.width, clap.height), sound));
    if (!session_->serviceRunning()) ASSERT_TRUE(session_->startService());

    DelayCalculator::setRecorderMaker([](const QString& path) { return std::make_shared<output::Recorder>(path); });
    AppState::shared().startDelayCalculation(AudioSourceSelection::none());
    const auto calculator = AppState::shared().delayCalculator.get();
    ASSERT_TRUE(calculator);
    QSignalSpy analysed(calculator.get(), &DelayCalculator::analysisFinished);
    ASSERT_TRUE(spinUntil([&] { return calculator->state.get() != DelayCalculator::State::idle; }, 30000));
    ASSERT_TRUE(spinUntil([&] { return calculator->state.get() == DelayCalculator::State::recorded; }, 60000));
    ASSERT_TRUE(analysed.count() > 0 || analysed.wait(30000));
    ASSERT_TRUE(calculator->frames.get()) << "no frames from " << calculator->url().toStdString();
    const auto& frames = *calculator->frames.get();
    EXPECT_GE(frames.size(), 80u);   // about three seconds

    // The user's marks: the loudest frame, and the first frame showing the flash nearest after it.
    const auto audio = std::max_element(frames.begin(), frames.end(), [](const auto& a, const auto& b) { return a.energy < b.energy; });
    EXPECT_EQ(audio->energy, 1.0f);
    const auto flash = test::ClapMovie::firstFlashFrame(calculator->url(), audio->time.seconds() - 0.4);
    ASSERT_TRUE(flash);
    ASSERT_LT(std::size_t(*flash), frames.size());
    calculator->delta()->audio = *audio;
    calculator->delta()->video = frames[std::size_t(*flash)];
    const auto measured = calculator->delta()->delayMilliseconds();
    ASSERT_TRUE(measured);
    EXPECT_NEAR(*measured, 120, 1000.0 / DelayCalculator::FPS)
        << "sound at frame " << audio->id() << ", flash at frame " << *flash;
}

} // namespace
} // namespace vantle

#include "tests/support/Prerequisites.h"
