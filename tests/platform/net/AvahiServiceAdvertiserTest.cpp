// Advertising with no discovery daemon on the bus: the advertiser waits for one, names
// nothing meanwhile, and can be stopped and torn down at any point.
#include "platform/net/AvahiServiceAdvertiser.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdlib>

namespace vantle::test {
namespace {

TEST(AvahiServiceAdvertiserTest, WaitsForTheDaemonAndStopsCleanly)
{
    // The session bus stands in for a system bus on which no avahi-daemon owns its name;
    // CTest runs this case in a process of its own, so the changed address stays here.
    VANTLE_SKIP_IF_MISSING(missingSessionBus());
    setenv("DBUS_SYSTEM_BUS_ADDRESS", std::getenv("DBUS_SESSION_BUS_ADDRESS"), 1);
    LogCapture log;
    auto advertiser = std::make_unique<AvahiServiceAdvertiser>();
    QSignalSpy registered(advertiser.get(), &ServiceAdvertiser::registered);
    ASSERT_TRUE(advertiser->advertise(QStringLiteral("_tarquellestudio_vesko._tcp"), 50123));
    EXPECT_TRUE(spinUntil([&log] {
        return log.contains(QStringLiteral("Service advertising _tarquellestudio_vesko._tcp: waiting for the avahi daemon"));
    }));
    EXPECT_TRUE(advertiser->name().isEmpty());
    EXPECT_EQ(registered.count(), 0);
    // Advertising again replaces the first attempt; stopping twice is harmless.
    ASSERT_TRUE(advertiser->advertise(QStringLiteral("_tarquellestudio_vesko._tcp"), 50124));
    advertiser->stop();
    advertiser->stop();
    advertiser.reset();
    spinEvents();
}

} // namespace
} // namespace vantle::test
