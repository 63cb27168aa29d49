// Starting the recording service from the build tree: of the starts that find no service,
// the one that launches it begins its log afresh, and a start made while that service
// comes up, from this program or another, or once it runs, leaves its log alone.
#include "app/output/RecordingServiceStarter.h"

#include "recording-service/ReelkeepProtocol.h"
#include "tests/recording-service/support/PrivateSessionBus.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

namespace vantle::output {
namespace {

using test::spinUntil;

class RecordingServiceStarterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(test::PrivateSessionBus::address().isEmpty()) << "dbus-daemon did not start";
        ASSERT_TRUE(folder_.isValid());
        qputenv("XDG_STATE_HOME", folder_.filePath(QStringLiteral("state")).toLocal8Bit());
        qputenv("VANTLE_TEST_SERVICE_GATE", gate_.toLocal8Bit());
        log_ = folder_.filePath(QStringLiteral("state/vantle-kestrune/recording-service.log"));
    }
    void TearDown() override
    {
        QFile::remove(gate_);
        EXPECT_TRUE(spinUntil([] { return !registered(); }, 20000)) << "the stand-in service did not end";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        test::spinEvents();
        qunsetenv("VANTLE_TEST_SERVICE_GATE");
        qunsetenv("XDG_STATE_HOME");
    }

    static bool registered()
    {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(QString::fromLatin1(ReelkeepProtocol::serviceName));
    }
    // A start; what it answers, once it has.
    std::shared_ptr<std::optional<QString>> start(int timeoutMs = 20000)
    {
        auto answer = std::make_shared<std::optional<QString>>();
        RecordingServiceStarter::ensure(
            &context_, timeoutMs, [answer](const QString& error) { *answer = error; }, QStringLiteral(VANTLE_GATED_SERVICE));
        return answer;
    }
    QByteArray log() const
    {
        QFile file(log_);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeLog(const QByteArray& text)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(log_).absolutePath()));
        QFile file(log_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    QTemporaryDir folder_;
    const QString gate_ = folder_.filePath(QStringLiteral("gate"));
    QString log_;
    QObject context_;
};

TEST_F(RecordingServiceStarterTest, OnlyTheStartThatLaunchesTheServiceBeginsItsLogAfresh)
{
    writeLog("an earlier service's line\n");
    const auto first = start();
    ASSERT_TRUE(spinUntil([&] { return log().startsWith("started "); })) << log().constData();
    const QByteArray launched = log();
    EXPECT_FALSE(launched.contains("earlier")) << "the launching start kept the old log";

    // The service is up but has not taken its name: a second start waits for it.
    const auto second = start();
    test::spinEvents();
    EXPECT_EQ(log(), launched) << "the second start touched the log of the service coming up";
    EXPECT_FALSE(first->has_value());
    EXPECT_FALSE(second->has_value());

    QFile gate(gate_);
    ASSERT_TRUE(gate.open(QIODevice::WriteOnly));
    gate.close();
    ASSERT_TRUE(spinUntil([&] { return first->has_value() && second->has_value(); }));
    EXPECT_EQ(**first, QString());
    EXPECT_EQ(**second, QString());

    // Once it runs, a start finds it and answers at once.
    const auto third = start();
    EXPECT_EQ(third->value_or(QStringLiteral("no answer")), QString());
    EXPECT_EQ(log(), launched) << "one service was started, and its log kept";
}

// Another program's start holds the log while its service comes up: this one launches
// nothing and leaves the log alone, and says so when that service never comes.
TEST_F(RecordingServiceStarterTest, AStartThatLosesTheRaceToAnotherProgramsLeavesTheLogAlone)
{
    writeLog("the other program's service\n");
    const int other = ::open(QFile::encodeName(log_).constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    const auto answer = start(300);
    ASSERT_TRUE(spinUntil([&] { return answer->has_value(); }));
    ::close(other);
    EXPECT_TRUE((*answer)->startsWith(QStringLiteral("Cannot record: the recording service"))) << (*answer)->toStdString();
    EXPECT_EQ(log(), "the other program's service\n");
}

} // namespace
} // namespace vantle::output
