// The socket options a link's parameters set, read back from a real socket.
#include "platform/net/ConnectionParameters.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vantle {
namespace {

// Reads one integer socket option back from the kernel. The value starts at -1, so when getsockopt
// fails the caller's comparison fails too instead of matching 0 by chance.
int option(int fd, int level, int name)
{
    int value = -1;
    socklen_t length = sizeof value;
    EXPECT_EQ(::getsockopt(fd, level, name, &value, &length), 0);
    return value;
}

TEST(ConnectionParameters, SocketOptionsAreSet)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    ConnectionParameters parameters;
    parameters.keepAliveIdleSeconds = 2;
    parameters.interactiveVideo = true;
    parameters.applyToSocket(fd);
    EXPECT_EQ(option(fd, SOL_SOCKET, SO_KEEPALIVE), 1);
    // The kernel takes and returns this option in seconds, so the 2 comes back unconverted.
    EXPECT_EQ(option(fd, IPPROTO_TCP, TCP_KEEPIDLE), 2);
    EXPECT_EQ(option(fd, IPPROTO_TCP, TCP_NODELAY), 1);
    EXPECT_EQ(option(fd, IPPROTO_IP, IP_TOS), 0x88);
    ::close(fd);

    const int plain = ::socket(AF_INET, SOCK_STREAM, 0);
    // With default parameters keepalive stays off and the TOS byte zero, the values a new Linux
    // socket starts with.
    ConnectionParameters().applyToSocket(plain);
    EXPECT_EQ(option(plain, SOL_SOCKET, SO_KEEPALIVE), 0);
    EXPECT_EQ(option(plain, IPPROTO_IP, IP_TOS), 0);
    ::close(plain);
}

} // namespace
} // namespace vantle
