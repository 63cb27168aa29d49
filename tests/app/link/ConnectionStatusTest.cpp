// The drawing-app link's state follows the connection assigned to it.
#include "app/link/ConnectionStatus.h"

#include "app/link/ApplicationServiceParameters.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace vantle {
namespace {

// Port 9 needs no listener: the tests hand the object over without starting it, and what counts is
// whether a connection is set or null.
std::shared_ptr<NetworkConnection> someConnection()
{
    return std::make_shared<NetworkConnection>(QHostAddress::LocalHost, 9, applicationServiceParameters());
}

// The state is set to connected first, to show that a new connection moves it back to connecting.
// The sink is attached after that and does not receive the current value, so announced holds just
// the two later changes.
TEST(ConnectionStatus, ConnectionMovesTheState)
{
    ConnectionStatus status;
    EXPECT_EQ(status.state.get(), ConnectionStatus::State::waiting);
    status.state = ConnectionStatus::State::connected;

    std::vector<ConnectionStatus::State> announced;
    status.state.sink(nullptr, [&](const ConnectionStatus::State& s) { announced.push_back(s); });
    status.setConnection(someConnection());
    EXPECT_EQ(status.state.get(), ConnectionStatus::State::connecting);
    EXPECT_TRUE(status.connection());
    status.setConnection(nullptr);
    EXPECT_EQ(status.state.get(), ConnectionStatus::State::waiting);
    EXPECT_EQ(announced, (std::vector{ConnectionStatus::State::connecting, ConnectionStatus::State::waiting}));
}

// A subscriber is handed the next connection while connection() still returns the old one, here
// null. Code in a sink must therefore use its argument, not the getter.
TEST(ConnectionStatus, AnnouncesBeforeStoring)
{
    ConnectionStatus status;
    QSignalSpy willChange(&status, &ObservableObject::willChange);
    QSignalSpy changed(&status, &ObservableObject::changed);
    bool sawOld = false;
    status.connectionPublisher().sink(nullptr, [&](const std::shared_ptr<NetworkConnection>& next) {
        sawOld = next && !status.connection();
    });
    status.setConnection(someConnection());
    EXPECT_TRUE(sawOld);
    // The connection and the state each announce once.
    EXPECT_EQ(willChange.count(), 2);
    EXPECT_EQ(changed.count(), 2);
}

// State and endpoint are given values first so that clearing them can be seen; encoder and decoder
// were never set and must remain empty.
TEST(ConnectionStatus, ResetClearsWhatTheClientSet)
{
    ConnectionStatus status;
    status.state = ConnectionStatus::State::connected;
    status.advertisedEndpoint = ServiceEndpoint{"iPad", "_draftora_ios._tcp", "local", "ipad.local", {}, 1, 2};
    // An empty list is still a set optional, so the check after reset() tells "searched, nothing
    // found" from "no results yet".
    status.discoveredServices = QList<ServiceEndpoint>{};
    status.reset();
    EXPECT_EQ(status.state.get(), ConnectionStatus::State::waiting);
    EXPECT_FALSE(status.advertisedEndpoint.get());
    EXPECT_FALSE(status.encoder.get());
    EXPECT_FALSE(status.decoder.get());
    EXPECT_TRUE(status.discoveredServices.get());   // the browser's results stay
    // Compares addresses: shared() must return one and the same object on each call, separate from
    // the local status above.
    EXPECT_EQ(&ConnectionStatus::shared(), &ConnectionStatus::shared());
}

} // namespace
} // namespace vantle
