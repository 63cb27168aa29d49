// The delay calibration's model: the analysis of real movies made by ffmpeg (a flash a
// known time after a click), the marks' delay, and a run's states against a recorder
// that answers when the test says so.
#include "app/shell/AppState.h"
#include "app/shell/DelayCalculator.h"
#include "app/shell/Recorder.h"
#include "tests/support/ClapMovie.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace vantle {
namespace {

using FrameInfo = DelayCalculator::FrameInfo;

// Makes an entry timed at index / FPS seconds: at 30 frames a second, frame 30 lies at 1 s.
FrameInfo frame(int index, float energy = 0.5f) { return {MediaTime{index, DelayCalculator::FPS, MediaTime::Valid, 0}, energy}; }

// Gives the first of equally loud frames. An empty list gives 0, which is no valid index there, so
// callers check first that there are frames.
int loudestIndex(const std::vector<FrameInfo>& frames)
{
    return int(std::max_element(frames.begin(), frames.end(), [](const FrameInfo& a, const FrameInfo& b) {
                   return a.energy < b.energy;
               }) - frames.begin());
}

class DelayCalculatorMovies : public ::testing::Test {
protected:
    void SetUp() override { VANTLE_SKIP_IF_MISSING(test::missingPrograms({QStringLiteral("ffmpeg")})); }
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

TEST_F(DelayCalculatorMovies, AFlashOneHundredTwentyMillisecondsAfterTheClickIsFoundWithinOneFrame)
{
    const QString movie = path(QStringLiteral("clap.mov"));
    ASSERT_TRUE(test::ClapMovie{}.writeMovie(movie));

    // The second argument is the sound channel, counted from 0.
    const auto energies = DelayCalculator::frameEnergies(movie, 0);
    ASSERT_TRUE(energies);
    // 3 s at 48 kHz: 1600 samples a frame, 90 whole frames (the encoder may pad a few samples).
    EXPECT_EQ(energies->size(), 90u);

    const auto frames = DelayCalculator::analyse(movie);
    ASSERT_TRUE(frames);
    // One entry fewer than the energies at most, in order, 1/30 s apart.
    EXPECT_GE(frames->size(), 88u);
    EXPECT_LE(frames->size(), energies->size() - 1);
    for (std::size_t i = 0; i < frames->size(); ++i) EXPECT_EQ((*frames)[i].time, frame(int(i)).time);
    const int audio = loudestIndex(*frames);
    // The click lies 1 s into the movie, and 1 s × 30 is frame 30.
    EXPECT_EQ(audio, 30);
    // Energies are expected on a scale where the loudest frame is exactly 1, so the quiet frame 10
    // must stay below a hundredth of the click.
    EXPECT_EQ((*frames)[std::size_t(audio)].energy, 1.0f);
    EXPECT_LT((*frames)[10].energy, 0.01f);

    // The search for the flash starts at the click's time, and its result indexes the same frame
    // list.
    const auto flash = test::ClapMovie::firstFlashFrame(movie, (*frames)[std::size_t(audio)].time.seconds());
    ASSERT_TRUE(flash);
    DelayCalculator::Delta delta;
    delta.audio = (*frames)[std::size_t(audio)];
    delta.video = (*frames)[std::size_t(*flash)];
    ASSERT_TRUE(delta.delayMilliseconds());
    // 120 ms is 3.6 frames, so the flash falls between frames 33 and 34. Marking frame 33 gives
    // 100 ms and frame 34 gives 133 ms; both are within the 33.3 ms allowed.
    EXPECT_NEAR(*delta.delayMilliseconds(), 120, 1000.0 / DelayCalculator::FPS) << "flash at frame " << *flash;
}

TEST_F(DelayCalculatorMovies, NothingIsPublishedForASilentOrUnreadableMovie)
{
    const QString silent = path(QStringLiteral("silent.mov"));
    ASSERT_TRUE(test::ClapMovie{}.writeMovie(silent, true));
    // A silent movie still has readable energies; it is the analysis that refuses it, having no
    // click to find.
    EXPECT_TRUE(DelayCalculator::frameEnergies(silent, 0));
    EXPECT_FALSE(DelayCalculator::analyse(silent));

    const QString broken = path(QStringLiteral("broken.mov"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    EXPECT_FALSE(DelayCalculator::frameEnergies(broken, 0));
    EXPECT_FALSE(DelayCalculator::analyse(broken));
    EXPECT_FALSE(DelayCalculator::analyse(path(QStringLiteral("missing.mov"))));
    // A channel the sound does not have.
    EXPECT_FALSE(DelayCalculator::frameEnergies(silent, 7));
}

TEST(DelayCalculatorDelta, TheDelayIsThePicturesMarkLessTheSoundsInWholeMilliseconds)
{
    // Either mark missing gives no delay. One frame is 33.3 ms, so 10 to 11 gives 33 and 10 to 17
    // gives 233. The sign follows the order of the marks: 11 to 10 gives -33, not -34. Three
    // frames must give exactly 100, which a floating-point difference cut to whole milliseconds
    // could miss by one.
    const struct {
        std::optional<int> audio, video;
        std::optional<int> milliseconds;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt}, {10, std::nullopt, std::nullopt}, {std::nullopt, 10, std::nullopt},
        {10, 10, 0}, {10, 11, 33}, {10, 13, 100}, {13, 10, -100}, {10, 17, 233}, {11, 10, -33}, {30, 27, -100},
    };
    for (const auto& c : cases) {
        DelayCalculator::Delta delta;
        if (c.audio) delta.audio = frame(*c.audio);
        if (c.video) delta.video = frame(*c.video);
        // In the failure message -1 stands for a mark that is not set.
        EXPECT_EQ(delta.delayMilliseconds(), c.milliseconds) << c.audio.value_or(-1) << " " << c.video.value_or(-1);
    }
}

TEST(DelayCalculatorFrameInfo, FramesAreEqualByTimeAsAnInstantAndByEnergy)
{
    EXPECT_EQ(frame(3, 0.25f), frame(3, 0.25f));
    // 6/60 and 3/30 are the same instant, so the timescale must not affect equality.
    EXPECT_EQ(frame(3, 0.25f), (FrameInfo{MediaTime{6, 60, MediaTime::Valid, 0}, 0.25f}));
    EXPECT_FALSE(frame(3, 0.25f) == frame(3, 0.5f));
    EXPECT_FALSE(frame(3, 0.25f) == frame(4, 0.25f));
    EXPECT_EQ(frame(42).id(), 42);
}

// A recorder whose start and stop answer when the test lets them; it copies a prepared
// movie to the run's path on stop, as the recording client does.
class ScriptedRecorder : public Recorder {
public:
    // Keeps the completion without calling it; the test calls start() when the recording is to
    // begin.
    void startRecording(std::function<void()> completion) override { start = std::move(completion); }
    void stopRecording() override { ++stops; }
    void finishRecording(std::function<void()> completion) override
    {
        ++stops;
        finish = std::move(completion);
    }
    void appendCardLog(const Card&) override {}
    // Tests set the flag to false before calling start() to play a recording that failed to begin.
    bool isRecording() const override { return recording; }

    // finish stays empty until the calculator asks for the stop, so testing it for a value tells
    // whether the recording time has run out.
    std::function<void()> start, finish;
    int stops = 0;
    bool recording = true;
};

class DelayCalculatorRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each run asks for one recorder, so paths[n] and recorders[n] belong to the same run, in
        // order of creation. The vector shares ownership, which lets a test drive a recorder after
        // its run is gone.
        DelayCalculator::setRecorderMaker([this](const QString& path) {
            paths.push_back(path);
            recorders.push_back(std::make_shared<ScriptedRecorder>());
            return recorders.back();
        });
    }
    void TearDown() override
    {
        // The maker captures this fixture, so it must be taken out before the fixture is
        // destroyed. The shared AppState outlives the test too, so its run is dropped as well.
        DelayCalculator::setRecorderMaker({});
        AppState::shared().delayCalculator = nullptr;
    }
    std::vector<QString> paths;
    std::vector<std::shared_ptr<ScriptedRecorder>> recorders;
};

TEST_F(DelayCalculatorRun, ARunGoesFromIdleThroughRecordingToRecordedAndPublishesItsFrames)
{
    VANTLE_SKIP_IF_MISSING(test::missingPrograms({QStringLiteral("ffmpeg")}));
    auto calculator = std::make_shared<DelayCalculator>();
    EXPECT_TRUE(QFileInfo(calculator->url()).fileName().endsWith(QStringLiteral("-calculate-delay.mov")));
    // The movie's folder must not be readable by the group or by others.
    EXPECT_EQ(QFileInfo(QFileInfo(calculator->url()).path()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    calculator->record(0.05);
    ASSERT_EQ(recorders.size(), 1u);
    EXPECT_EQ(paths[0], calculator->url());
    EXPECT_EQ(calculator->recorder(), recorders[0]);
    // Asking to record is not enough: the state changes only when the recorder reports its start.
    EXPECT_EQ(calculator->state.get(), DelayCalculator::State::idle);

    recorders[0]->start();
    EXPECT_EQ(calculator->state.get(), DelayCalculator::State::recording);
    ASSERT_TRUE(test::spinUntil([&] { return bool(recorders[0]->finish); }, 10000));
    // The service's movie lands at the run's path, then the stop completes.
    ASSERT_TRUE(test::ClapMovie{}.writeMovie(calculator->url()));
    // The spy is set up before the stop completes, so the signal cannot be missed.
    QSignalSpy analysed(calculator.get(), &DelayCalculator::analysisFinished);
    recorders[0]->finish();
    // The state, the released recorder and the player are checked right after the completion; the
    // frames come later, with the signal.
    EXPECT_EQ(calculator->state.get(), DelayCalculator::State::recorded);
    EXPECT_EQ(calculator->recorder(), nullptr);
    EXPECT_TRUE(calculator->player());
    ASSERT_TRUE(analysed.wait(20000));
    ASSERT_TRUE(calculator->frames.get());
    EXPECT_EQ(loudestIndex(*calculator->frames.get()), 30);

    // The movie of the user's face goes with the run.
    const QString movie = calculator->url();
    // The path is copied first because this drops the test's only reference to the run, whose end
    // must delete the movie.
    calculator.reset();
    EXPECT_FALSE(QFileInfo::exists(movie));
}

TEST_F(DelayCalculatorRun, AFailedStartStaysIdleAndAMissingMovieLeavesNoFrames)
{
    auto calculator = std::make_shared<DelayCalculator>();
    calculator->record(0.05);
    recorders[0]->recording = false;
    recorders[0]->start();
    EXPECT_EQ(calculator->state.get(), DelayCalculator::State::idle);
    test::spinEvents();
    // A recording that never began must not be stopped either.
    EXPECT_EQ(recorders[0]->stops, 0);

    // The stop completes without a movie at the path.
    auto second = std::make_shared<DelayCalculator>();
    second->record(0.01);
    recorders[1]->start();
    ASSERT_TRUE(test::spinUntil([&] { return bool(recorders[1]->finish); }, 10000));
    QSignalSpy analysed(second.get(), &DelayCalculator::analysisFinished);
    recorders[1]->finish();
    EXPECT_EQ(second->state.get(), DelayCalculator::State::recorded);
    EXPECT_FALSE(second->player());
    // The signal has to come even when there is nothing to analyse, or whoever waits for it would
    // wait on.
    ASSERT_TRUE(analysed.wait(20000));
    EXPECT_FALSE(second->frames.get());
}

TEST_F(DelayCalculatorRun, ARunReplacedWhileRecordingStillStopsAndItsCompletionDoesNothing)
{
    AppState& state = AppState::shared();
    state.startDelayCalculation(AudioSourceSelection::none());
    // A weak reference, so that the test itself does not keep the first run alive.
    const std::weak_ptr<DelayCalculator> first = state.delayCalculator.get();
    ASSERT_FALSE(first.expired());
    ASSERT_EQ(recorders.size(), 1u);
    recorders[0]->start();
    EXPECT_EQ(first.lock()->state.get(), DelayCalculator::State::recording);

    state.startDelayCalculation(AudioSourceSelection::none());
    // The first run must go at once although its recording is still under way, so the pending
    // timer and completions may not own it.
    EXPECT_TRUE(first.expired());
    ASSERT_EQ(recorders.size(), 2u);
    EXPECT_NE(paths[0], paths[1]);
    EXPECT_EQ(state.delayCalculator.get()->state.get(), DelayCalculator::State::idle);
    // The first recording is still stopped after its three seconds; its completion finds no run.
    ASSERT_TRUE(test::spinUntil([&] { return bool(recorders[0]->finish); }, 20000));
    // Calls a completion whose run no longer exists. It must neither touch that run nor move the
    // new one out of idle.
    recorders[0]->finish();
    EXPECT_EQ(state.delayCalculator.get()->state.get(), DelayCalculator::State::idle);
}

} // namespace
} // namespace vantle
