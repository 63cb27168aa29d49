/*
 * Checks how the user behind one end of a loopback TCP connection is found, first from a fixed
 * table text and then from live sockets of this process. The table cases pin down which line
 * counts as the peer's, and the live ones compare the answer with getuid().
 */
#include "app/control/LoopbackPeerUser.h"
#include "tests/support/TestSupport.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <unistd.h>

namespace vantle::test {
namespace {

TEST(LoopbackPeerUserTest, TheOwnerIsReadFromTheLineOfThatSocketPair)
{
    // The kernel's form: 127.0.0.1:40000 -> 127.0.0.1:5000 owned by 1001, and the
    // listener's side of the same pair owned by 1000.
    const QByteArray table =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
        "   0: 0100007F:1388 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 11 1 0 100 0 0 10 0\n"
        "   1: 0100007F:1388 0100007F:9C40 01 00000000:00000000 00:00000000 00000000  1000        0 12 1 0 20 4 30 10 -1\n"
        "   2: 0100007F:9C40 0100007F:1388 01 00000000:00000000 00:00000000 00000000  1001        0 13 1 0 20 4 30 10 -1\n";
    const QHostAddress loopback(QHostAddress::LocalHost);
    struct Case {
        quint16 peerPort;
        quint16 localPort;
        std::optional<uint> owner;
    };
    const Case cases[] = {{40000, 5000, 1001u}, {40001, 5000, std::nullopt}, {40000, 5001, std::nullopt}, {5000, 40000, 1000u}};
    for (const Case& c : cases)
        EXPECT_EQ(LoopbackPeerUser::owner(table, loopback, c.peerPort, c.localPort), c.owner) << c.peerPort << " " << c.localPort;
    EXPECT_EQ(LoopbackPeerUser::owner(QByteArray("garbage\n0: x y\n"), loopback, 40000, 5000), std::nullopt);
}

TEST(LoopbackPeerUserTest, AConnectionOfThisProcessBelongsToItsUser)
{
    QTcpServer server;
    // Without a port argument the system picks a free one, read back through serverPort().
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.serverPort());
    ASSERT_TRUE(socket.waitForConnected(5000));
    EXPECT_EQ(LoopbackPeerUser::owner(socket.localAddress(), socket.localPort(), server.serverPort()), uint(::getuid()));
    EXPECT_TRUE(LoopbackPeerUser::isOwnUser(socket.localAddress(), socket.localPort(), server.serverPort()));
    // No connection joins the next port to this server, and an owner that cannot be found counts
    // as not ours.
    EXPECT_FALSE(LoopbackPeerUser::isOwnUser(socket.localAddress(), quint16(socket.localPort() + 1), server.serverPort()));
}

} // namespace
} // namespace vantle::test
