// Sleep and wake as logind announces them, on a private bus standing in for the system bus
// (this machine has no logind): PrepareForSleep from the name's owner is followed, the
// same signal from anyone else is not.
#include "app/audio/SleepWakeMonitor.h"

#include "tests/support/Prerequisites.h"
#include "tests/support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>

namespace vantle {
namespace {

// A forked dbus-daemon gives each test a bus of its own, and its address goes into
// DBUS_SYSTEM_BUS_ADDRESS so that the monitor's system bus connection lands there. The test opens
// two connections to that bus, gives one of them logind's service name and sends the same signal
// from both. Signal spies on the monitor then show whose signal was followed. The variable has to
// be set before the monitor is built.
class SleepWakeMonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VANTLE_SKIP_IF_MISSING(test::missingPrograms({QStringLiteral("dbus-daemon")}));
        QProcess daemon;
        // With --fork the started process ends once the daemon runs in the background, so
        // waitForFinished() returns while the bus lives on. Both print options write to descriptor
        // 1, the output read below.
        daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--fork"),
                                                     QStringLiteral("--print-address=1"), QStringLiteral("--print-pid=1")});
        ASSERT_TRUE(daemon.waitForFinished(10000) && daemon.exitCode() == 0) << "the stand-in system bus did not start";
        const QStringList lines = QString::fromLocal8Bit(daemon.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 2);
        address_ = lines[0].trimmed();
        pid_ = lines[1].trimmed().toInt();
        // The monitor asks for the system bus; it must find this one.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address_.toLocal8Bit());
    }
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("logind"));
        QDBusConnection::disconnectFromBus(QStringLiteral("stranger"));
        // The forked daemon is no longer QProcess's child, so it is ended by its pid. After a
        // skipped or failed SetUp the pid is still 0, and kill() with 0 would signal the whole
        // process group.
        if (pid_ > 0) ::kill(pid_, SIGTERM);
    }

    static void announce(QDBusConnection& bus, bool sleeping)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                                         QStringLiteral("PrepareForSleep"));
        signal << sleeping;
        bus.send(signal);
    }

    QString address_;
    int pid_ = 0;
};

TEST_F(SleepWakeMonitorTest, FollowsLogindsPrepareForSleepAndNoOneElses)
{
    QDBusConnection logind = QDBusConnection::connectToBus(address_, QStringLiteral("logind"));
    ASSERT_TRUE(logind.isConnected());
    // Registered before the monitor is built, so the name already has an owner when isWatching()
    // is checked.
    ASSERT_TRUE(logind.registerService(QStringLiteral("org.freedesktop.login1")));
    QDBusConnection stranger = QDBusConnection::connectToBus(address_, QStringLiteral("stranger"));
    ASSERT_TRUE(stranger.isConnected());

    SleepWakeMonitor monitor;
    ASSERT_TRUE(monitor.isWatching());
    QSignalSpy sleeps(&monitor, &SleepWakeMonitor::willSleep);
    QSignalSpy wakes(&monitor, &SleepWakeMonitor::didWake);

    announce(stranger, true);   // not logind
    announce(logind, true);
    ASSERT_TRUE(test::spinUntil([&] { return sleeps.count() >= 1; }));
    announce(logind, false);
    ASSERT_TRUE(test::spinUntil([&] { return wakes.count() >= 1; }));
    // Another round of events lets a surplus signal arrive before the exact counts are compared.
    test::spinEvents();
    EXPECT_EQ(sleeps.count(), 1) << "a signal from another sender was taken for logind's";
    EXPECT_EQ(wakes.count(), 1);
}

} // namespace
} // namespace vantle
