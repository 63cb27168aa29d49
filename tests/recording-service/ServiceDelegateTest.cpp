// The recording service's front door in this process, so that its threads can be told
// apart: callers that leave the bus mid-recording, one after another over a long session,
// each have their movie recovered, and the recoveries do not leave a thread apiece.
#include "recording-service/ReelkeepProtocol.h"
#include "recording-service/ServiceDelegate.h"
#include "tests/recording-service/support/RecordingTestSession.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::spinUntil;

class InProcessRecordingSession : public test::RecordingTestSession {
public:
    InProcessRecordingSession() : RecordingTestSession(true) {}
};

int threadCount() { return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

// Calls `method` on `bus` and waits for the answer, serving this process's own service meanwhile.
QDBusMessage callAndWait(QDBusConnection bus, const QString& path, const QString& interface, const QString& method,
                         const QVariantList& arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(QString::fromLatin1(ReelkeepProtocol::serviceName), path, interface, method);
    message.setArguments(arguments);
    QDBusPendingCall pending = bus.asyncCall(message, 60000);
    spinUntil([&] { return pending.isFinished(); }, 60000);
    return pending.reply();
}

class ServiceDelegateTest : public test::SessionSuite<InProcessRecordingSession> {
protected:
    void SetUp() override
    {
        SessionSuite::SetUp();
        if (!mayGoOn()) return;
        ASSERT_TRUE(session_->startCamera());
        ASSERT_TRUE(session_->startMicrophone());
        qputenv("XDG_STATE_HOME", QFileInfo(QFileInfo(session_->workingFolder()).path()).filePath().toLocal8Bit());
        qputenv("XDG_VIDEOS_DIR", QFileInfo(session_->recordingsFolder()).path().toLocal8Bit());
    }
};

TEST_F(ServiceDelegateTest, CallersLeavingMidRecordingOneAfterAnotherShareOneRecoveryThread)
{
    ServiceDelegate delegate(MovieWriter::VideoCodec::h264);
    QString error;
    ASSERT_TRUE(delegate.prepareFolder(&error)) << error.toStdString();
    ASSERT_TRUE(delegate.listen(&error)) << error.toStdString();
    const int threadsBefore = threadCount();
    const QStringList recoveredBefore = session_->recoveredMovies();

    constexpr int callers = 6;
    for (int caller = 0; caller < callers; ++caller) {
        const QString name = QStringLiteral("leaving-caller-%1").arg(caller);
        // GStreamer's provided node, which stands in for the camera helper here, stops
        // handing out buffers to anyone after a few readers came and went: each caller
        // gets a fresh one, as the helper's own node serves every reader.
        ASSERT_TRUE(session_->startCamera());
        {
            QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
            ASSERT_TRUE(bus.isConnected());
            const QDBusMessage opened = callAndWait(bus, QString::fromLatin1(ReelkeepProtocol::objectPath),
                                                    QString::fromLatin1(ReelkeepProtocol::interfaceName), QStringLiteral("OpenSession"));
            ASSERT_EQ(opened.type(), QDBusMessage::ReplyMessage) << opened.errorMessage().toStdString();
            const QString path = qvariant_cast<QDBusObjectPath>(opened.arguments().value(0)).path();
            const QDBusMessage started =
                callAndWait(bus, path, QString::fromLatin1(ReelkeepProtocol::sessionInterfaceName), QStringLiteral("StartRecording"),
                            {QStringLiteral("VantleAudioDevice_UID")});
            ASSERT_EQ(started.arguments().value(0).toString(), QStringLiteral("Recording")) << started.errorMessage().toStdString();
        }
        // The caller goes away mid-recording (it crashed, or quit).
        QDBusConnection::disconnectFromBus(name);
        ASSERT_TRUE(spinUntil([&] { return session_->recoveredMovies(recoveredBefore).size() == caller + 1; }, 60000)) << caller;
    }
    EXPECT_TRUE(spinUntil([&] { return session_->movies().isEmpty(); }, 20000));
    EXPECT_LE(delegate.recoveryThreads(), 1);
    // The recordings' own threads end with them; at most the one recovery thread stays.
    EXPECT_TRUE(spinUntil([&] { return threadCount() <= threadsBefore + 1; }, 20000)) << threadCount() << " " << threadsBefore;
}

} // namespace
} // namespace vantle
