#include "platform/net/ServiceBrowser.h"
#include "platform/net/ServiceDiscoveryStatus.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Prerequisites.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <thread>

namespace vantle::test {
namespace {

// Points the Avahi client at another system bus for the life of the object.
class SystemBus {
public:
    explicit SystemBus(const char* address)
    {
        if (const char* value = std::getenv("DBUS_SYSTEM_BUS_ADDRESS")) previous_ = QByteArray(value);
        setenv("DBUS_SYSTEM_BUS_ADDRESS", address, 1);
    }
    ~SystemBus()
    {
        if (previous_)
            setenv("DBUS_SYSTEM_BUS_ADDRESS", previous_->constData(), 1);
        else
            unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }

private:
    std::optional<QByteArray> previous_;
};

int discoveryLines(const LogCapture& log)
{
    int count = 0;
    for (const QString& line : log.lines())
        if (line.startsWith(QStringLiteral("Service discovery _ecammliveremote._tcp: "))) ++count;
    return count;
}

// libdbus reads the bus addresses once per process, so each case only sees its own bus
// when it runs in a process of its own, as CTest runs them.
TEST(ServiceBrowserTest, OnABusWithoutTheDaemonTheBrowserWaitsForIt)
{
    // A bus on which no avahi-daemon has its name: the client talks D-Bus through the
    // event loop and stays in its connecting state.
    VANTLE_SKIP_IF_MISSING(missingSessionBus());
    const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    SystemBus bus(session);
    LogCapture log;
    ServiceBrowser browser(QStringLiteral("_ecammliveremote._tcp"));
    ASSERT_TRUE(browser.start());
    EXPECT_TRUE(browser.isStarted());
    EXPECT_TRUE(spinUntil([&log] { return log.contains(QStringLiteral("waiting for the avahi daemon")); }));
    spinEvents();
    EXPECT_EQ(discoveryLines(log), 1) << log.lines().join(u'\n').toStdString();
    // The program's views learn why no device can be found.
    EXPECT_EQ(ServiceDiscoveryStatus::shared().unavailableReason.get(), QStringLiteral("the Avahi daemon is not running"));
}

TEST(ServiceBrowserTest, WithoutABusBrowsingLogsOnceAndFindsNothing)
{
    // As on a machine where neither D-Bus nor avahi-daemon runs.
    SystemBus noBus("unix:path=/nonexistent/vantle-test/system_bus_socket");
    LogCapture log;
    int found = 0;
    {
        ServiceBrowser browser(QStringLiteral("_ecammliveremote._tcp"));
        QObject::connect(&browser, &ServiceBrowser::serviceResolved, [&found] { ++found; });
        browser.start();
        browser.start();   // a second start neither crashes nor logs again
        spinEvents();
    }   // and tearing down a browser that never connected is safe
    spinEvents();
    EXPECT_EQ(found, 0);
    EXPECT_EQ(discoveryLines(log), 1) << log.lines().join(u'\n').toStdString();
    const std::optional<QString> reason = ServiceDiscoveryStatus::shared().unavailableReason.get();
    ASSERT_TRUE(reason.has_value());
    EXPECT_FALSE(reason->isEmpty());
}

// Advertisers may run on another thread's event loop: what they report lands on the
// status object's own thread, where the views read it.
TEST(ServiceBrowserTest, DiscoveryReportsFromAnotherThreadReachTheMainThread)
{
    ServiceDiscoveryStatus& status = ServiceDiscoveryStatus::shared();
    ASSERT_EQ(status.thread(), QCoreApplication::instance()->thread());
    QThread* storedOn = nullptr;
    QObject::connect(&status, &ObservableObject::changed, &status, [&] { storedOn = QThread::currentThread(); });
    std::thread worker([&status] { status.setUnavailable(QStringLiteral("the bus went away")); });
    worker.join();
    ASSERT_TRUE(spinUntil([&] { return status.unavailableReason.get().has_value(); }));
    EXPECT_EQ(storedOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(*status.unavailableReason.get(), QStringLiteral("the bus went away"));
    ServiceDiscoveryStatus::reportWorking();
    EXPECT_EQ(status.unavailableReason.get(), std::nullopt);
}

} // namespace
} // namespace vantle::test
