// The recording service over a long session and at its end: many recordings one after
// another from one caller and from callers that come and go, and the service ending by
// itself once idle with no caller, or when its bus goes, but never while it records.
#include "tests/recording-service/support/RecordingTestSession.h"
#include "tests/recording-service/support/ReelkeepSession.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::RecordingTestSession;
using test::recordFor;
using test::Session;
using test::spinUntil;

constexpr int idleSecondsInTests = 1;

class ReelkeepLifetimeTest : public test::SessionSuite<RecordingTestSession> {
protected:
    void SetUp() override
    {
        SessionSuite::SetUp();
        if (!mayGoOn()) return;
        ASSERT_TRUE(session_->startCamera());
        ASSERT_TRUE(session_->startMicrophone());
    }
    void TearDown() override
    {
        if (session_) session_->killService();
        SessionSuite::TearDown();
    }

    static QMap<QString, QString> shortIdle()
    {
        return {{QStringLiteral("VANTLE_REELKEEP_IDLE_SECONDS"), QString::number(idleSecondsInTests)}};
    }
    // True once the service has ended by itself, cleanly.
    bool serviceEndsByItself()
    {
        QProcess* service = session_->service();
        return spinUntil([&] { return service->state() == QProcess::NotRunning; }, 60000) &&
               service->exitStatus() == QProcess::NormalExit && service->exitCode() == 0;
    }
    int serviceDescriptors() const
    {
        return int(QDir(QStringLiteral("/proc/%1/fd").arg(session_->service()->processId()))
                       .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                       .size());
    }
};

TEST_F(ReelkeepLifetimeTest, SixRecordingsInARowEachStartAndLeaveAMovie)
{
    ASSERT_TRUE(session_->startService());
    const struct {
        const char* what;
        bool callerPerRecording;
    } runs[] = {{"one caller", false}, {"a new caller each time", true}};
    int descriptorsAfterFirst = -1;
    for (const auto& run : runs) {
        const QString name = QStringLiteral("lasting-caller");
        std::optional<QDBusConnection> lasting;
        if (!run.callerPerRecording) lasting = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        for (int recording = 0; recording < 6; ++recording) {
            // GStreamer's provided node, which stands in for the camera helper, stops handing
            // out buffers to anyone after a few readers came and went: each recording gets a
            // fresh one, as the helper's own node serves every reader. The service stays.
            ASSERT_TRUE(session_->startCamera());
            const QString callerName = QStringLiteral("caller-%1").arg(recording);
            {
                Session session(lasting ? *lasting : QDBusConnection::connectToBus(QDBusConnection::SessionBus, callerName));
                ASSERT_TRUE(session.isOpen()) << run.what << " " << recording;
                ASSERT_EQ(session.start(QStringLiteral("VantleAudioDevice_UID")).toStdString(), "Recording")
                    << run.what << " " << recording;
                const auto stopped = session.stop();
                ASSERT_TRUE(stopped.answered) << run.what << " " << recording;
                const QString movie = QUrl(stopped.url).toLocalFile();
                EXPECT_TRUE(session_->probe(movie).codecTypes.contains(QStringLiteral("video"))) << run.what << " " << recording;
                session.close();
                QFile::remove(movie);
            }
            if (!lasting) QDBusConnection::disconnectFromBus(callerName);
            ASSERT_TRUE(spinUntil([&] { return session_->sessionsEnded(); }, 20000)) << run.what << " " << recording;
            // Each recording's PipeWire connections and files go with it.
            if (descriptorsAfterFirst < 0) descriptorsAfterFirst = serviceDescriptors();
            EXPECT_LE(serviceDescriptors(), descriptorsAfterFirst) << run.what << " " << recording;
        }
        if (lasting) QDBusConnection::disconnectFromBus(name);
    }
    EXPECT_TRUE(session_->serviceRunning());
}

TEST_F(ReelkeepLifetimeTest, EndsByItselfOnceIdleWithNoCaller)
{
    ASSERT_TRUE(session_->startService(shortIdle()));
    EXPECT_TRUE(serviceEndsByItself());
}

TEST_F(ReelkeepLifetimeTest, StaysWhileItRecordsAndEndsOnceTheCallerIsDone)
{
    ASSERT_TRUE(session_->startService(shortIdle()));
    Session session;
    ASSERT_EQ(session.start(QStringLiteral("VantleAudioDevice_UID")).toStdString(), "Recording");
    // Several idle times pass while it records.
    recordFor(idleSecondsInTests * 3000);
    ASSERT_TRUE(session_->serviceRunning());
    const auto stopped = session.stop();
    ASSERT_TRUE(stopped.answered);
    EXPECT_EQ(stopped.error, QString());
    const auto probe = session_->probe(QUrl(stopped.url).toLocalFile());
    EXPECT_GT(probe.duration, double(idleSecondsInTests));
    session.close();
    EXPECT_TRUE(serviceEndsByItself());
    QFile::remove(QUrl(stopped.url).toLocalFile());
}

// The session bus went (the desktop session ended) while it recorded: the movie is
// finished and handed to the user as recovered, and then the service ends.
TEST_F(ReelkeepLifetimeTest, EndsWhenItsBusGoesAfterFinishingTheMovie)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString address = QStringLiteral("unix:path=") + folder.filePath(QStringLiteral("bus"));
    QProcess bus;
    bus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--address=") + address});
    ASSERT_TRUE(spinUntil([&] { return QFile::exists(folder.filePath(QStringLiteral("bus"))); }, 10000)) << "no session bus";
    ASSERT_TRUE(session_->startService({{QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address}}));

    const QStringList recoveredBefore = session_->recoveredMovies();
    const QString name = QStringLiteral("caller-on-the-going-bus");
    {
        Session session(QDBusConnection::connectToBus(address, name));
        ASSERT_TRUE(session.isOpen());
        ASSERT_EQ(session.start(QStringLiteral("VantleAudioDevice_UID")).toStdString(), "Recording");
    }
    bus.kill();
    bus.waitForFinished(5000);
    QDBusConnection::disconnectFromBus(name);

    EXPECT_TRUE(serviceEndsByItself());
    const QStringList recovered = session_->recoveredMovies(recoveredBefore);
    ASSERT_EQ(recovered.size(), 1) << recovered.join(u',').toStdString();
    EXPECT_TRUE(session_->probe(recovered.first()).codecTypes.contains(QStringLiteral("video")));
}

} // namespace
} // namespace vantle
