// How the helper's end of a client connection tells a client that hung up from one that
// stopped taking what it is sent: the helper's log names one or the other.
#include "camera-extension/ClientConnection.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

namespace vantle {
namespace {

class ClientConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        int fds[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds), 0);
        connection_ = std::make_unique<ClientConnection>(camera::CameraSocket(fds[0]), 1, ::getpid());
        client_ = fds[1];
    }
    void TearDown() override
    {
        if (client_ >= 0) ::close(client_);
    }

    static camera::Message release() { return camera::Message::of(camera::MessageType::ReleaseBuffer, camera::BufferRelease{1, 0}); }

    std::unique_ptr<ClientConnection> connection_;
    int client_ = -1;
};

TEST_F(ClientConnectionTest, AClientThatHungUpBeforeTheAnswerHasHungUp)
{
    ::close(client_);
    client_ = -1;
    EXPECT_FALSE(connection_->send(release()));
    EXPECT_TRUE(connection_->isClosed());
    EXPECT_EQ(connection_->closedBecause(), "closed the connection");
}

TEST_F(ClientConnectionTest, AClientStillConnectedGetsTheAnswer)
{
    EXPECT_TRUE(connection_->send(release()));
    EXPECT_FALSE(connection_->isClosed());
    EXPECT_TRUE(connection_->closedBecause().empty());
    char bytes[256];
    EXPECT_GT(::recv(client_, bytes, sizeof bytes, MSG_DONTWAIT), 0);
}

TEST_F(ClientConnectionTest, ClosingByTheHelperIsNoHangUp)
{
    connection_->markClosed("stopped reading");
    EXPECT_FALSE(connection_->send(release()));
    EXPECT_TRUE(connection_->isClosed());
    EXPECT_EQ(connection_->closedBecause(), "stopped reading");
}

} // namespace
} // namespace vantle
