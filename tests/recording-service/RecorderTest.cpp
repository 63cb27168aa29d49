// The application's recorder: naming, the card log and the elapsed time on their own; the
// whole road against the real recording service in a private PipeWire; and its deadlines
// against a service that answers nothing.
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/model/VantleTrigger.h"
#include "app/output/Recorder.h"
#include "app/output/RecorderMovieCopy.h"
#include "app/shell/AppState.h"
#include "app/shell/Presentation.h"
#include "recording-service/ReelkeepProtocol.h"
#include "tests/recording-service/support/RecordingTestSession.h"
#include "tests/support/WavTone.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include <unistd.h>

namespace vantle {
namespace {

using output::Recorder;
using test::RecordingTestSession;
using test::spinUntil;

QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

std::shared_ptr<Card> cardTitled(std::optional<QString> title)
{
    return std::make_shared<Card>(QStringLiteral("text"), title ? std::make_shared<Slide>(*title) : nullptr);
}

// Points the videos folder somewhere private for the test's life.
class VideosFolder {
public:
    VideosFolder() { qputenv("XDG_VIDEOS_DIR", dir_.path().toLocal8Bit()); }
    ~VideosFolder() { qunsetenv("XDG_VIDEOS_DIR"); }
    QString recordings() const { return dir_.filePath(QStringLiteral("Vantle Kestrune Recordings")); }

private:
    QTemporaryDir dir_;
};

TEST(RecorderNaming, ElapsedTimeIsMinutesAndTwoDigitSeconds)
{
    const struct {
        int seconds;
        const char* text;
    } cases[] = {{0, "0:00"}, {59, "0:59"}, {60, "1:00"}, {61, "1:01"}, {67, "1:07"}, {3600, "60:00"}};
    for (const auto& c : cases) EXPECT_EQ(Recorder::formatTime(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

TEST(RecorderNaming, TheRecordingsFolderFollowsTheUsersVideosFolder)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    qunsetenv("XDG_VIDEOS_DIR");
    EXPECT_EQ(Recorder::recordingsFolder(), QDir::home().filePath(QStringLiteral("Videos/Vantle Kestrune Recordings")));

    QFile dirs(config.filePath(QStringLiteral("user-dirs.dirs")));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_VIDEOS_DIR=\"$HOME/Filme\"\n");
    dirs.close();
    EXPECT_EQ(Recorder::recordingsFolder(), QDir::homePath() + QStringLiteral("/Filme/Vantle Kestrune Recordings"));

    qputenv("XDG_VIDEOS_DIR", "/srv/videos");
    EXPECT_EQ(Recorder::recordingsFolder(), QStringLiteral("/srv/videos/Vantle Kestrune Recordings"));
    qunsetenv("XDG_VIDEOS_DIR");
    qunsetenv("XDG_CONFIG_HOME");
}

TEST(RecorderNaming, NewRecordersNeverShareAMovieName)
{
    VideosFolder videos;
    Recorder first;
    const QFileInfo movie(first.outputPath());
    EXPECT_EQ(movie.absolutePath(), videos.recordings());
    EXPECT_TRUE(QDir(videos.recordings()).exists());
    EXPECT_TRUE(movie.fileName().startsWith(QStringLiteral("Vantle Recording - ")));
    EXPECT_TRUE(movie.fileName().endsWith(QStringLiteral(".mov")));
    EXPECT_EQ(first.metadataOutputPath(), movie.absolutePath() + QLatin1Char('/') + movie.completeBaseName() + QStringLiteral(".txt"));

    // A movie, or only a card log, already there under the name is left alone: block
    // this second's name and the next one's so the clash does not hang on the clock.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList blocked;
    for (int offset : {0, 1}) {
        const QString stem = QStringLiteral("Vantle Recording - ") + now.addSecs(offset).toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
        QFile movieFile(QDir(videos.recordings()).filePath(stem + QStringLiteral(".mov")));
        ASSERT_TRUE(movieFile.open(QIODevice::WriteOnly));
        QFile logFile(QDir(videos.recordings()).filePath(stem + QStringLiteral(" (2).txt")));
        ASSERT_TRUE(logFile.open(QIODevice::WriteOnly));
        blocked << stem;
    }
    Recorder second;
    const QString name = QFileInfo(second.outputPath()).fileName();
    EXPECT_TRUE(name == blocked[0] + QStringLiteral(" (3).mov") || name == blocked[1] + QStringLiteral(" (3).mov"))
        << name.toStdString();
}

TEST(RecorderCardLog, EntriesCarryTheTimeShownAndTheSlideTitle)
{
    VideosFolder videos;
    Recorder recorder;
    recorder.appendCardLog(*cardTitled(QStringLiteral("Welcome")));
    recorder.appendCardLog(*cardTitled(std::nullopt));   // no slide: nothing
    recorder.appendCardLog(*std::make_shared<Card>(QStringLiteral("no title"), std::make_shared<Slide>()));
    recorder.formattedTime = QStringLiteral("1:07");
    recorder.appendCardLog(*cardTitled(QStringLiteral("Grüße")));
    EXPECT_EQ(readAll(recorder.metadataOutputPath()), QStringLiteral("Get Ready... Welcome\n1:07 Grüße\n"));
}

// A recording service that takes every request and answers none.
class SilentService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "oskavel.Vantle.Reelkeep1")
public slots:
    Q_SCRIPTABLE QDBusObjectPath OpenSession()
    {
        if (!answerOpen) {
            setDelayedReply(true);
            return {};
        }
        return QDBusObjectPath(QStringLiteral("/oskavel/Vantle/Reelkeep/session/1"));
    }

public:
    bool answerOpen = true;
};

class SilentSession : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "oskavel.Vantle.Reelkeep1.Session")
public slots:
    Q_SCRIPTABLE QString StartRecording(const QString&)
    {
        setDelayedReply(true);
        return {};
    }
    Q_SCRIPTABLE QString StopRecording(QString&)
    {
        setDelayedReply(true);
        return {};
    }
    Q_SCRIPTABLE void Close() {}
};

TEST(RecorderDeadlines, AServiceThatNeverAnswersEndsEachWaitOnce)
{
    VANTLE_SKIP_IF_MISSING(test::missingPrograms({QStringLiteral("dbus-daemon")}));
    ASSERT_FALSE(test::PrivateSessionBus::address().isEmpty()) << "dbus-daemon did not start";
    QDBusConnection fake = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("silent-reelkeep"));
    ASSERT_TRUE(fake.isConnected());
    SilentService service;
    SilentSession session;
    ASSERT_TRUE(fake.registerObject(QString::fromLatin1(ReelkeepProtocol::objectPath), &service, QDBusConnection::ExportScriptableSlots));
    ASSERT_TRUE(fake.registerObject(QStringLiteral("/oskavel/Vantle/Reelkeep/session/1"), &session,
                                    QDBusConnection::ExportScriptableSlots));
    ASSERT_TRUE(fake.registerService(QString::fromLatin1(ReelkeepProtocol::serviceName)));
    Recorder::setReplyTimeouts(300, 300);
    VideosFolder videos;

    for (const bool answerOpen : {true, false}) {
        service.answerOpen = answerOpen;
        Recorder recorder;
        int started = 0, stopped = 0;
        recorder.startRecording([&] { ++started; });
        EXPECT_TRUE(recorder.preparing.get());
        ASSERT_TRUE(spinUntil([&] { return started > 0; }, 20000)) << answerOpen;
        EXPECT_FALSE(recorder.preparing.get());
        EXPECT_FALSE(recorder.recording.get());
        EXPECT_EQ(recorder.failure.get(), QString::fromLatin1(Recorder::noAnswerText));
        recorder.stopRecording([&] { ++stopped; });
        ASSERT_TRUE(spinUntil([&] { return stopped > 0; }, 20000));
        test::spinEvents();
        EXPECT_EQ(started, 1);
        EXPECT_EQ(stopped, 1);
        EXPECT_FALSE(recorder.recordingAvailable.get());
    }
    fake.unregisterService(QString::fromLatin1(ReelkeepProtocol::serviceName));
    QDBusConnection::disconnectFromBus(QStringLiteral("silent-reelkeep"));
    Recorder::setReplyTimeouts(10000, 30000);
}

class RecorderWithServiceTest : public test::RecordingServiceSuite {};

TEST_F(RecorderWithServiceTest, TheMovieAndItsCardLogLandInTheRecordingsFolder)
{
    VideosFolder videos;
    const QStringList earlierMovies = session_->movies();
    Recorder recorder;
    recorder.appendCardLog(*cardTitled(QStringLiteral("Before")));
    bool started = false, stopped = false;
    recorder.startRecording([&] { started = true; });
    ASSERT_TRUE(spinUntil([&] { return started; }, 30000));
    ASSERT_TRUE(recorder.recording.get()) << recorder.failure.get().toStdString();
    EXPECT_EQ(recorder.formattedTime.get(), QStringLiteral("0:00"));
    EXPECT_FALSE(recorder.preparing.get());
    // Let the timer tick once, so the log shows a running time.
    ASSERT_TRUE(spinUntil([&] { return recorder.timeRecorded.get() >= 2; }, 10000));
    recorder.appendCardLog(*cardTitled(QStringLiteral("Running")));
    const QStringList working = session_->movies(earlierMovies);
    ASSERT_EQ(working.size(), 1);

    // Someone drops a file under the movie's name meanwhile: the copy goes beside it.
    QFile blocker(recorder.outputPath());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("not ours");
    blocker.close();
    const QString blocked = recorder.outputPath();

    recorder.stopRecording([&] { stopped = true; });
    EXPECT_FALSE(recorder.recording.get());
    ASSERT_TRUE(spinUntil([&] { return stopped; }, 60000));
    EXPECT_TRUE(recorder.recordingAvailable.get());
    EXPECT_FALSE(recorder.recordingProgress.get());
    EXPECT_EQ(recorder.failure.get(), QString());
    EXPECT_NE(recorder.outputPath(), blocked);
    EXPECT_EQ(readAll(blocked), QStringLiteral("not ours"));
    ASSERT_TRUE(QFileInfo::exists(recorder.outputPath()));
    const auto probe = session_->probe(recorder.outputPath());
    EXPECT_TRUE(probe.codecTypes.contains(QStringLiteral("video")));
    EXPECT_TRUE(probe.codecTypes.contains(QStringLiteral("audio")));
    const QStringList log = readAll(recorder.metadataOutputPath()).split(QLatin1Char('\n'));
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0], QStringLiteral("Get Ready... Before"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+:[0-9][0-9] Running$")).match(log[1]).hasMatch()) << log[1].toStdString();

    // Once ours is made and verified the session ends, and the working copy goes, so the
    // service's folder does not fill the disk.
    ASSERT_TRUE(spinUntil([&] { return session_->sessionsEnded(); }, 10000));
    EXPECT_FALSE(QFileInfo::exists(working.first()));
}

TEST_F(RecorderWithServiceTest, TheMicrophonesToneIsInTheMovie)
{
    VANTLE_SKIP_IF_MISSING(test::missingPrograms({QStringLiteral("ffmpeg")}));
    VideosFolder videos;
    Recorder recorder;
    bool started = false, stopped = false;
    recorder.startRecording([&] { started = true; });
    ASSERT_TRUE(spinUntil([&] { return started; }, 30000));
    ASSERT_TRUE(recorder.recording.get()) << recorder.failure.get().toStdString();
    ASSERT_TRUE(spinUntil([&] { return recorder.timeRecorded.get() >= 3; }, 15000));
    recorder.stopRecording([&] { stopped = true; });
    ASSERT_TRUE(spinUntil([&] { return stopped; }, 60000));
    ASSERT_TRUE(recorder.recordingAvailable.get()) << recorder.failure.get().toStdString();

    const QString movie = recorder.outputPath();
    const auto probe = session_->probe(movie);
    ASSERT_TRUE(probe.codecTypes.contains(QStringLiteral("audio")));
    // 48 kHz sound in packets of at most a few thousand frames: over two seconds, well over a hundred.
    EXPECT_GT(session_->audioPacketCount(movie), 20);
    // The last two seconds carry the tone throughout, at its pitch and level (a sine's RMS
    // is its peak over the square root of two).
    const test::WavTone tone = test::WavTone::measure(session_->soundAsWav(movie), 48000, 2, 2.0);
    EXPECT_NEAR(tone.hz, RecordingTestSession::toneHz, 10.0);
    EXPECT_NEAR(tone.rms, RecordingTestSession::toneLevel * 32767 / std::sqrt(2.0), 0.1 * 32767);
    EXPECT_GT(tone.loudFraction, 0.95);
}

TEST_F(RecorderWithServiceTest, AMovieThatCannotBeCopiedStaysWithTheServiceAndIsRecoveredLater)
{
    VideosFolder videos;
    // A file where the recordings folder should be: it cannot be made, not even by root.
    QFile blocker(videos.recordings());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QStringList earlierMovies = session_->movies();
    const QStringList earlierRecovered = session_->recoveredMovies();
    Recorder recorder;
    bool started = false, stopped = false;
    recorder.startRecording([&] { started = true; });
    ASSERT_TRUE(spinUntil([&] { return started; }, 30000));
    ASSERT_TRUE(recorder.recording.get()) << recorder.failure.get().toStdString();
    ASSERT_TRUE(spinUntil([&] { return recorder.timeRecorded.get() >= 2; }, 10000));
    recorder.stopRecording([&] { stopped = true; });
    ASSERT_TRUE(spinUntil([&] { return stopped; }, 60000));

    const QStringList kept = session_->movies(earlierMovies);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(recorder.failure.get().startsWith(QStringLiteral("The movie could not be copied to ")))
        << recorder.failure.get().toStdString();
    EXPECT_TRUE(recorder.failure.get().endsWith(QStringLiteral("; it is kept at ") + kept.first()))
        << recorder.failure.get().toStdString();
    EXPECT_FALSE(QFileInfo::exists(recorder.outputPath()));
    ASSERT_TRUE(spinUntil([&] { return session_->sessionsEnded(); }, 10000));
    ASSERT_TRUE(QFileInfo::exists(kept.first()));
    EXPECT_TRUE(session_->probe(kept.first()).codecTypes.contains(QStringLiteral("video")));

    // The next start of the service brings it to the user.
    const qint64 size = QFileInfo(kept.first()).size();
    ASSERT_TRUE(session_->startService());
    ASSERT_TRUE(spinUntil([&] { return !QFileInfo::exists(kept.first()); }, 60000));
    const QStringList recovered = session_->recoveredMovies(earlierRecovered);
    ASSERT_FALSE(recovered.isEmpty());
    EXPECT_TRUE(std::any_of(recovered.begin(), recovered.end(), [&](const QString& movie) { return QFileInfo(movie).size() == size; }));
}

TEST_F(RecorderWithServiceTest, DiscardingARecorderMidRecordingCopiesNoMovie)
{
    VideosFolder videos;
    const QStringList earlierMovies = session_->movies();
    const QStringList earlierDiscarded = session_->discardedMovies();
    QString output;
    {
        Recorder recorder;
        output = recorder.outputPath();
        bool started = false;
        recorder.startRecording([&] { started = true; });
        ASSERT_TRUE(spinUntil([&] { return started; }, 30000));
        ASSERT_TRUE(recorder.recording.get());
        ASSERT_FALSE(session_->sessionsEnded());
    }
    // The service ends the recording with the session and sets the movie aside as thrown
    // away: the user deleted it, so no later start may recover it into the recordings folder.
    ASSERT_TRUE(spinUntil([&] { return session_->sessionsEnded(); }, 20000));
    EXPECT_TRUE(session_->movies(earlierMovies).isEmpty());
    EXPECT_EQ(session_->discardedMovies(earlierDiscarded).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(output));
}

TEST_F(RecorderWithServiceTest, AStartRecordingTriggerDuringARecordingKeepsBothMovies)
{
    VideosFolder videos;
    const QStringList earlierDiscarded = session_->discardedMovies();
    AppState::setRecorderFactory([](std::function<void(std::shared_ptr<vantle::Recorder>)> made) {
        made(std::make_shared<Recorder>());
    });
    auto held = [] { return std::dynamic_pointer_cast<Recorder>(AppState::shared().recorder.get()); };
    auto runningOrFailed = [](const std::shared_ptr<Recorder>& recorder) {
        return recorder && (recorder->recording.get() || !recorder->failure.get().isEmpty());
    };

    // The user's own recording.
    AppState::shared().makeRecorder();
    std::shared_ptr<Recorder> first;
    ASSERT_TRUE(spinUntil([&] { return runningOrFailed(first = held()); }, 30000));
    ASSERT_TRUE(first->recording.get()) << first->failure.get().toStdString();
    ASSERT_TRUE(spinUntil([&] { return first->timeRecorded.get() >= 1; }, 10000));

    // A card that starts a recording goes live meanwhile.
    auto live = std::make_shared<Card>(QStringLiteral("The second half"),
                                       std::make_shared<Slide>(QStringLiteral("The second half")));
    live->triggers = Card::TriggerList{
        Trigger(std::make_shared<VantleTrigger>(QUuid::createUuid(), VantleTrigger::TriggerType::startRecording))};
    const auto doc = std::make_shared<TarquelleDoc>(std::make_shared<Script>(Script::CardList{live}),
                                                    TarquelleDoc::defaultConfiguration());
    Presentation::shared().cardChanged(live, doc, [] {});
    std::shared_ptr<Recorder> second;
    ASSERT_TRUE(spinUntil([&] {
        second = held();
        return second != first && runningOrFailed(second);
    }, 30000));
    ASSERT_TRUE(second->recording.get()) << second->failure.get().toStdString();

    // The first was finished, not thrown away: its movie is in the recordings folder.
    ASSERT_TRUE(spinUntil([&] { return first->recordingAvailable.get(); }, 60000));
    EXPECT_EQ(first->failure.get(), QString());
    ASSERT_TRUE(QFileInfo::exists(first->outputPath()));
    EXPECT_TRUE(session_->probe(first->outputPath()).codecTypes.contains(QStringLiteral("video")));

    bool stopped = false;
    second->stopRecording([&] { stopped = true; });
    ASSERT_TRUE(spinUntil([&] { return stopped; }, 60000));
    ASSERT_TRUE(QFileInfo::exists(second->outputPath())) << second->failure.get().toStdString();
    EXPECT_NE(second->outputPath(), first->outputPath());
    EXPECT_TRUE(session_->probe(second->outputPath()).codecTypes.contains(QStringLiteral("video")));
    EXPECT_EQ(session_->discardedMovies(earlierDiscarded), QStringList());

    AppState::shared().recorder = nullptr;
    AppState::setRecorderFactory({});
    test::spinEvents();
}

TEST_F(RecorderWithServiceTest, AFailureTextFromTheServiceIsAFailedRecording)
{
    VideosFolder videos;
    session_->stopCamera();
    Recorder recorder;
    int started = 0, stopped = 0;
    recorder.startRecording([&] { ++started; });
    ASSERT_TRUE(spinUntil([&] { return started > 0; }, 30000));
    EXPECT_FALSE(recorder.recording.get());
    EXPECT_FALSE(recorder.preparing.get());
    EXPECT_EQ(recorder.failure.get(), QString::fromLatin1(ReelkeepProtocol::noCamera));
    EXPECT_EQ(recorder.formattedTime.get(), QStringLiteral("Get Ready..."));
    recorder.stopRecording([&] { ++stopped; });
    EXPECT_EQ(stopped, 1);
    test::spinEvents();
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(recorder.recordingAvailable.get());
}

// Everything in the recordings folder, hidden files too: a copy being made is one.
QStringList recordingsFolderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Holds every movie copy at its start, with its partial file made, until it is told to
// stop; records which thread copies.
class HeldCopies {
public:
    HeldCopies()
    {
        output::RecorderMovieCopy::setPartialObserver([this](const std::atomic<bool>& stopping) {
            thread = ::gettid();
            held = true;
            stopping.wait(false);
        });
    }
    ~HeldCopies() { output::RecorderMovieCopy::setPartialObserver({}); }
    std::atomic<bool> held{false};
    std::atomic<pid_t> thread{0};
};

// A recording that runs, and is then asked to stop.
void recordThenStop(Recorder& recorder)
{
    bool started = false;
    recorder.startRecording([&] { started = true; });
    ASSERT_TRUE(spinUntil([&] { return started; }, 30000));
    ASSERT_TRUE(recorder.recording.get()) << recorder.failure.get().toStdString();
    ASSERT_TRUE(spinUntil([&] { return recorder.timeRecorded.get() >= 1; }, 10000));
    recorder.stopRecording([] {});
}

// Cancel ("Delete Recording", a card's cancel trigger) while the stop is on its way: the
// recording is thrown away at the service, and no later start of it brings it back.
TEST_F(RecorderWithServiceTest, CancellingWhileTheStopIsOnItsWayKeepsNoMovie)
{
    VideosFolder videos;
    const QStringList earlierMovies = session_->movies();
    const QStringList earlierDiscarded = session_->discardedMovies();
    const QStringList earlierRecovered = session_->recoveredMovies();
    QString output;
    {
        Recorder recorder;
        output = recorder.outputPath();
        recordThenStop(recorder);
        if (HasFatalFailure()) return;
        EXPECT_TRUE(recorder.isStopping());
    }
    ASSERT_TRUE(spinUntil([&] { return session_->sessionsEnded(); }, 20000));
    test::spinEvents();
    EXPECT_FALSE(QFileInfo::exists(output));
    EXPECT_EQ(session_->movies(earlierMovies), QStringList());
    EXPECT_EQ(session_->discardedMovies(earlierDiscarded).size(), 1);

    session_->killService();
    ASSERT_TRUE(session_->startService());
    EXPECT_EQ(session_->recoveredMovies(earlierRecovered), QStringList());
    EXPECT_EQ(session_->movies(earlierMovies), QStringList());
}

// Cancel once the stop was answered, while the movie is being copied: the copy stops, its
// partial file goes, and the service throws its movie away.
TEST_F(RecorderWithServiceTest, CancellingDuringTheCopyKeepsNoMovie)
{
    VideosFolder videos;
    const QStringList earlierMovies = session_->movies();
    const QStringList earlierDiscarded = session_->discardedMovies();
    HeldCopies copies;
    QString output;
    {
        Recorder recorder;
        output = recorder.outputPath();
        recordThenStop(recorder);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(spinUntil([&] { return copies.held.load(); }, 60000));
        EXPECT_EQ(recordingsFolderEntries(videos.recordings()).size(), 1);   // the partial copy
        EXPECT_TRUE(recorder.isStopping());
    }
    EXPECT_EQ(recordingsFolderEntries(videos.recordings()), QStringList());
    ASSERT_TRUE(spinUntil([&] { return session_->sessionsEnded(); }, 20000));
    test::spinEvents();
    EXPECT_FALSE(QFileInfo::exists(output));
    EXPECT_EQ(session_->movies(earlierMovies), QStringList());
    EXPECT_EQ(session_->discardedMovies(earlierDiscarded).size(), 1);
}

// Start pressed again while the last recording is still being stopped: that recording is
// the user's, and the new one taking its place does not throw it away.
TEST_F(RecorderWithServiceTest, ANewRecordingWhileTheLastOneStopsKeepsTheLastOne)
{
    VideosFolder videos;
    AppState::setRecorderFactory([](std::function<void(std::shared_ptr<vantle::Recorder>)> made) {
        made(std::make_shared<Recorder>());
    });
    auto held = [] { return std::dynamic_pointer_cast<Recorder>(AppState::shared().recorder.get()); };
    AppState::shared().makeRecorder();
    std::shared_ptr<Recorder> first;
    ASSERT_TRUE(spinUntil([&] { return (first = held()) && (first->recording.get() || !first->failure.get().isEmpty()); }, 30000));
    ASSERT_TRUE(first->recording.get()) << first->failure.get().toStdString();
    first->stopRecording([] {});
    AppState::shared().makeRecorder();
    ASSERT_TRUE(spinUntil([&] { return first->recordingAvailable.get(); }, 60000));
    EXPECT_EQ(first->failure.get(), QString());
    EXPECT_TRUE(session_->probe(first->outputPath()).codecTypes.contains(QStringLiteral("video")));

    std::shared_ptr<Recorder> second = held();
    ASSERT_NE(second, first);
    ASSERT_TRUE(spinUntil([&] { return second->recording.get() || !second->failure.get().isEmpty(); }, 30000));
    bool stopped = false;
    second->stopRecording([&] { stopped = true; });
    ASSERT_TRUE(spinUntil([&] { return stopped; }, 60000));
    AppState::shared().recorder = nullptr;
    AppState::setRecorderFactory({});
    test::spinEvents();
}

// The program quits while a movie is being copied: the copy ends and its thread is gone
// before anything is torn down, nothing half-copied stays, and the movie, still the
// service's, reaches the recordings folder once the program has left the bus. (Quitting
// is for good: this is the suite's last test.)
TEST_F(RecorderWithServiceTest, QuittingDuringTheCopyEndsItAndLosesNoMovie)
{
    VideosFolder videos;
    const QStringList earlierMovies = session_->movies();
    const QStringList earlierRecovered = session_->recoveredMovies();
    HeldCopies copies;
    auto recorder = std::make_unique<Recorder>();
    recordThenStop(*recorder);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(spinUntil([&] { return copies.held.load(); }, 60000));
    const QStringList working = session_->movies(earlierMovies);
    ASSERT_EQ(working.size(), 1);
    const QString copying = QStringLiteral("/proc/self/task/%1").arg(copies.thread.load());
    ASSERT_TRUE(QFileInfo::exists(copying));

    // What the application's quitting runs.
    output::RecorderMovieCopy::stopAllForQuit();
    EXPECT_FALSE(QFileInfo::exists(copying));
    EXPECT_EQ(recordingsFolderEntries(videos.recordings()), QStringList());
    recorder.reset();   // torn down after the quit: nothing is thrown away
    ASSERT_TRUE(QFileInfo::exists(working.first()));
    const QByteArray movie = [&] {
        QFile file(working.first());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    // The program leaves the bus: the service hands the movie to the user.
    QDBusConnection::disconnectFromBus(QDBusConnection::sessionBus().name());
    ASSERT_TRUE(spinUntil([&] { return !QFileInfo::exists(working.first()); }, 60000));
    const QStringList recovered = session_->recoveredMovies(earlierRecovered);
    ASSERT_EQ(recovered.size(), 1);
    QFile file(recovered.first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), movie);
}

} // namespace
} // namespace vantle

#include "RecorderTest.moc"
#include "tests/support/Prerequisites.h"
