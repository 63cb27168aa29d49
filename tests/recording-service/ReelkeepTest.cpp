// The recording service end to end: a private PipeWire with test nodes for the camera and
// the microphone, the real service process, and calls over the session bus as the
// application makes them.
#include "recording-service/ReelkeepProtocol.h"
#include "tests/recording-service/support/RecordingTestSession.h"
#include "tests/recording-service/support/ReelkeepSession.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::RecordingTestSession;
using test::recordFor;
using test::Session;
using test::spinUntil;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ReelkeepTest : public test::RecordingServiceSuite {
protected:
    // Starts a recording in `session` and lets it run for about `ms`: the movie being
    // written, or empty (with the failure reported) when none is.
    QString recordWhileRunning(Session& session, int ms)
    {
        const QStringList before = session_->movies();
        const QString reply = session.start(QStringLiteral("VantleAudioDevice_UID"));
        if (reply != QLatin1String("Recording")) {
            ADD_FAILURE() << reply.toStdString();
            return {};
        }
        recordFor(ms);
        const QStringList found = session_->movies(before);
        if (found.size() != 1) ADD_FAILURE() << found.join(u',').toStdString();
        return found.size() == 1 ? found.first() : QString();
    }
};

TEST_F(ReelkeepTest, RecordsTheCameraAndTheMicrophoneIntoAnHEVCMovieThatOutlivesTheSession)
{
    Session session;
    ASSERT_TRUE(session.isOpen());
    ASSERT_EQ(session.start(QStringLiteral("VantleAudioDevice_UID")), QStringLiteral("Recording"));
    recordFor(2000);
    const auto stopped = session.stop();
    ASSERT_TRUE(stopped.answered);
    EXPECT_EQ(stopped.error, QString());
    const QString file = QUrl(stopped.url).toLocalFile();
    ASSERT_TRUE(QFileInfo::exists(file)) << stopped.url.toStdString();
    EXPECT_TRUE(file.endsWith(QStringLiteral(".mov")));
    // On disk in the user's state folder, never in the temporary folder (which may be RAM).
    EXPECT_EQ(QFileInfo(file).absolutePath(), session_->workingFolder());

    const auto probe = session_->probe(file);
    EXPECT_EQ(probe.codecTypes.join(u',').toStdString(), "video,audio");
    EXPECT_EQ(probe.codecNames.join(u',').toStdString(), "hevc,aac");
    EXPECT_GT(probe.duration, 1.0);
    EXPECT_LT(probe.duration, 6.0);

    // Stopping again answers with the same movie rather than hanging.
    EXPECT_EQ(session.stop().url, stopped.url);
    const qint64 size = QFileInfo(file).size();
    session.close();   // answered once the session has ended
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(QFileInfo(file).size(), size);
    EXPECT_EQ(session_->probe(file).codecNames.join(u',').toStdString(), "hevc,aac");
}

// Closed before any stop, the recording was thrown away by its caller: the movie is still
// finished and kept whole, but under the name that keeps the next start from recovering it.
TEST_F(ReelkeepTest, ClosingWhileRecordingFinishesTheMovieAndSetsItAside)
{
    const QStringList before = session_->movies();
    const QStringList discardedBefore = session_->discardedMovies();
    Session session;
    ASSERT_EQ(session.start(QStringLiteral("VantleAudioDevice_UID")), QStringLiteral("Recording"));
    recordFor(1500);
    session.close();

    EXPECT_TRUE(session_->movies(before).isEmpty());
    const QStringList left = session_->discardedMovies(discardedBefore);
    ASSERT_EQ(left.size(), 1);
    const auto probe = session_->probe(left.first());
    EXPECT_EQ(probe.codecNames.join(u',').toStdString(), "hevc,aac");
    EXPECT_GT(probe.duration, 0.0);
}

// Thrown-away movies stay a week, as in a temporary folder, and then go at a start.
TEST_F(ReelkeepTest, DiscardedMoviesAreForgottenAfterAWeek)
{
    const QDir folder(session_->workingFolder());
    const QString old = folder.filePath(QStringLiteral("OLD.mov.discarded"));
    const QString recent = folder.filePath(QStringLiteral("RECENT.mov.discarded"));
    for (const QString& path : {old, recent}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("moov");
    }
    QFile aged(old);
    ASSERT_TRUE(aged.open(QIODevice::ReadWrite));
    ASSERT_TRUE(aged.setFileTime(QDateTime::currentDateTime().addDays(-8), QFileDevice::FileModificationTime));
    aged.close();

    session_->killService();
    ASSERT_TRUE(session_->startService());
    ASSERT_TRUE(spinUntil([&] { return !QFileInfo::exists(old); }, 20000));
    EXPECT_TRUE(QFileInfo::exists(recent));
    EXPECT_TRUE(session_->recoveredMovies().filter(QStringLiteral("RECENT")).isEmpty());
    QFile::remove(recent);
}

TEST_F(ReelkeepTest, AMovieOfAKilledServiceIsRecoveredIntoTheRecordingsFolderOnTheNextStart)
{
    const QStringList recoveredBefore = session_->recoveredMovies();
    Session session;
    const QString movie = recordWhileRunning(session, 2500);
    ASSERT_FALSE(movie.isEmpty());
    session_->killService();

    const auto probe = session_->probe(movie);
    EXPECT_TRUE(probe.readable);
    EXPECT_TRUE(probe.codecTypes.contains(QStringLiteral("video")));
    const QByteArray left = readAll(movie);

    // The next start hands the dead run's movie to the user, whole, under a name that says
    // what became of it, and only then lets its working copy go.
    ASSERT_TRUE(session_->startService());
    ASSERT_TRUE(spinUntil([&] { return !QFileInfo::exists(movie); }, 60000));
    QStringList recovered;
    for (const QString& candidate : session_->recoveredMovies(recoveredBefore))
        if (readAll(candidate) == left) recovered << candidate;
    ASSERT_EQ(recovered.size(), 1) << session_->recoveredMovies(recoveredBefore).join(u',').toStdString();
    EXPECT_TRUE(QFileInfo(recovered.first()).fileName().startsWith(QStringLiteral("Vantle Recording - ")));
    EXPECT_TRUE(QFileInfo(recovered.first()).fileName().endsWith(QStringLiteral(" (recovered).mov")));
    EXPECT_TRUE(session_->probe(recovered.first()).codecTypes.contains(QStringLiteral("video")));
}

// The application crashed or quit mid-recording: its bus name vanishes, and the movie goes
// to the user at once, not when the service next starts.
TEST_F(ReelkeepTest, AMovieWhoseCallerLeavesTheBusMidRecordingIsRecoveredAtOnce)
{
    const QStringList recoveredBefore = session_->recoveredMovies();
    const QString name = QStringLiteral("vanishing-caller");
    QString movie;
    {
        Session session(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name));
        ASSERT_TRUE(session.isOpen());
        movie = recordWhileRunning(session, 2000);
    }
    ASSERT_FALSE(movie.isEmpty());
    QDBusConnection::disconnectFromBus(name);

    ASSERT_TRUE(spinUntil([&] { return !QFileInfo::exists(movie); }, 60000));
    const QStringList recovered = session_->recoveredMovies(recoveredBefore);
    ASSERT_EQ(recovered.size(), 1) << recovered.join(u',').toStdString();
    EXPECT_TRUE(QFileInfo(recovered.first()).fileName().endsWith(QStringLiteral(" (recovered).mov")));
    const auto probe = session_->probe(recovered.first());
    EXPECT_EQ(probe.codecNames.join(u',').toStdString(), "hevc,aac");
    EXPECT_GT(probe.duration, 0.0);
}

TEST_F(ReelkeepTest, TerminatingTheServiceMidRecordingFinishesTheMovie)
{
    Session session;
    const QString movie = recordWhileRunning(session, 2000);
    ASSERT_FALSE(movie.isEmpty());
    EXPECT_TRUE(session_->terminateService());

    const auto probe = session_->probe(movie);
    EXPECT_EQ(probe.codecNames.join(u',').toStdString(), "hevc,aac");
    EXPECT_GT(probe.duration, 1.0);
    // A finished fragmented movie ends with its fragment index, whose last box ("mfro")
    // is 16 bytes long; a writer that never finished leaves none.
    const QByteArray bytes = readAll(movie);
    ASSERT_GT(bytes.size(), 16);
    EXPECT_EQ(bytes.mid(bytes.size() - 12, 4), QByteArray("mfro"));
}

TEST_F(ReelkeepTest, RequestsThatCannotBeServedAreAnsweredAtOnce)
{
    {
        Session session;
        EXPECT_EQ(session.start(QStringLiteral("NoSuchDevice_UID")), QString::fromLatin1(ReelkeepProtocol::noMicrophone));
        // Letter case counts.
        EXPECT_EQ(session.start(QStringLiteral("vantleaudiodevice_uid")), QString::fromLatin1(ReelkeepProtocol::noMicrophone));
        const auto stopped = session.stop();
        EXPECT_TRUE(stopped.answered);
        EXPECT_EQ(stopped.url, QString());
        EXPECT_EQ(stopped.error, QString::fromLatin1(ReelkeepProtocol::notRecording));
        session.close();
    }
    {
        Session session;
        ASSERT_EQ(session.start(QStringLiteral("VantleAudioDevice_UID")), QStringLiteral("Recording"));
        EXPECT_EQ(session.start(QStringLiteral("VantleAudioDevice_UID")), QString::fromLatin1(ReelkeepProtocol::alreadyRecording));
        const auto stopped = session.stop();
        EXPECT_TRUE(QFileInfo::exists(QUrl(stopped.url).toLocalFile()));
        session.close();
    }
    {
        // Without the helper's own node, the first video source whose name holds the
        // product's name, in that letter case, is the camera.
        const struct {
            const char* description;
            const char* node;
            const char* reply;
        } cameras[] = {
            {"Vantle Kestrune Stream", "vantle-kestrune-stream-2", ReelkeepProtocol::noMicrophone},
            {"Vantle", "Vantle", ReelkeepProtocol::noMicrophone},
            {"My Vantle", "webcam", ReelkeepProtocol::noMicrophone},
            {"vantle lower case", "my-vantle-webcam", ReelkeepProtocol::noCamera},
            {"VANTLE", "vantle", ReelkeepProtocol::noCamera},
            {"Program", "vantle-kestrune-stream", ReelkeepProtocol::noMicrophone},
        };
        for (const auto& camera : cameras) {
            ASSERT_TRUE(session_->startCamera(QString::fromLatin1(camera.description), QString::fromLatin1(camera.node)));
            Session session;
            EXPECT_EQ(session.start(QStringLiteral("NoSuchDevice_UID")).toStdString(), camera.reply) << camera.node;
            session.close();
        }
    }
}

// Another source named after the product, up before the helper's own node, is not what is
// recorded while the helper's node is there.
TEST_F(ReelkeepTest, TheHelpersOwnCameraIsRecordedOverAnyOtherNamedAfterTheProduct)
{
    session_->stopCamera();
    ASSERT_TRUE(session_->startOtherCamera(QStringLiteral("Vantle Webcam"), QStringLiteral("my-webcam"), QSize(320, 240)));
    ASSERT_TRUE(session_->startCamera());
    Session session;
    ASSERT_EQ(session.start(QStringLiteral("VantleAudioDevice_UID")), QStringLiteral("Recording"));
    recordFor(1000);
    const auto stopped = session.stop();
    session.close();
    session_->stopOtherCamera();
    ASSERT_TRUE(stopped.answered);
    EXPECT_EQ(session_->probe(QUrl(stopped.url).toLocalFile()).videoSize, QSize(640, 360));
}

} // namespace
} // namespace vantle
