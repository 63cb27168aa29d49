// Companion-link connections over loopback: our listener and connections against a peer
// written from the wire format alone (a bare socket writing and reading header bytes),
// as the webcam and drawing apps speak it.
#include "app/link/ApplicationServiceParameters.h"
#include "app/link/VideoProtocol.h"
#include "platform/net/NetworkListener.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>

#include <memory>
#include <thread>
#include <vector>

namespace vantle {
namespace {

// The peer frames by hand, so a fault of our framer cannot hide behind the same fault.
QByteArray peerFrame(uint32_t type, const QByteArray& body)
{
    // Eight header bytes: the type, then the body length, both 32-bit little endian. The length
    // leaves out the header itself: type 6 with "Studio iPhone" is 06 00 00 00, 0D 00 00 00 and 13
    // bytes of text.
    QByteArray header(8, '\0');
    qToLittleEndian<quint32>(type, header.data());
    qToLittleEndian<quint32>(quint32(body.size()), header.data() + 4);
    return header + body;
}

// Reads whole frames the way a peer does: header, then exactly the announced body. Runs
// the event loop meanwhile, since our side of the connection writes from it.
std::vector<FramedMessage> peerRead(QTcpSocket& socket, size_t count)
{
    // Returns fewer messages than asked for when nothing arrives for five seconds, so callers
    // check the size before indexing. Bytes read beyond the last wanted frame are dropped with the
    // local buffer; a test should therefore ask for all its messages in one call.
    std::vector<FramedMessage> messages;
    QByteArray buffer;
    while (messages.size() < count) {
        if (buffer.size() >= 8) {
            const quint32 length = qFromLittleEndian<quint32>(buffer.constData() + 4);
            // The cast widens the sum to a signed size; in 32-bit unsigned arithmetic a huge
            // announced length could wrap round and look complete.
            if (buffer.size() >= 8 + qsizetype(length)) {
                messages.push_back({qFromLittleEndian<quint32>(buffer.constData()), buffer.mid(8, length)});
                buffer.remove(0, 8 + length);
                // One read can bring several frames, so the buffer is searched again before
                // waiting. Otherwise the loop could wait for bytes that are already here.
                continue;
            }
        }
        if (!QTest::qWaitFor([&] { return socket.bytesAvailable() > 0; }, 5000)) break;
        buffer += socket.readAll();
    }
    return messages;
}

// Each test starts with one established connection: `peer` is the bare socket of the other side,
// `accepted` is our end of it.
class LinkConnection : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(listener.listen()) << listener.error().toStdString();
        QObject::connect(&listener, &NetworkListener::newConnection, [this](NetworkConnection* c) {
            // The fixture takes over the connection. Removing its parent leaves the unique_ptr as
            // sole owner, so no parent deletes it a second time, and tests may destroy it
            // themselves with reset().
            accepted.reset(c);
            c->setParent(nullptr);
            c->start();
        });
        peer.connectToHost(QHostAddress::LocalHost, listener.port());
        ASSERT_TRUE(peer.waitForConnected(5000));
        // waitForConnected() covers only the peer's side. Our side is accepted and started from
        // the event loop, which this wait runs.
        ASSERT_TRUE(QTest::qWaitFor([&] { return accepted && accepted->state() == NetworkConnection::State::ready; }, 5000));
    }

    NetworkListener listener{applicationServiceParameters()};
    std::unique_ptr<NetworkConnection> accepted;
    QTcpSocket peer;
};

TEST_F(LinkConnection, PeerMessagesArriveWholeAndInOrderHoweverTheyAreCut)
{
    // Type 13 has no kind of its own and the last frame has no body, so the stream covers an
    // unknown type and a length of zero as well.
    const QByteArray stream = peerFrame(6, "Studio iPhone") + peerFrame(13, "later kind") +
                              peerFrame(9, R"({"command":"reset","stringArguments":null,"floatArguments":null,"intArguments":null})") +
                              peerFrame(5, {});
    std::vector<FramedMessage> got;
    QObject::connect(accepted.get(), &NetworkConnection::messageReceived, [&](const FramedMessage& m) { got.push_back(m); });
    // Three bytes of the first header, then five, then the rest in small pieces.
    peer.write(stream.left(3));
    peer.flush();
    QTest::qWait(20);
    peer.write(stream.mid(3, 5));
    peer.flush();
    QTest::qWait(20);
    // Steps of 7 are shorter than the 8-byte header, so no header from here on arrives in a single
    // piece, and many pieces hold the end of one frame and the start of the next.
    for (qsizetype at = 8; at < stream.size(); at += 7) {
        peer.write(stream.mid(at, 7));
        peer.flush();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.size() == 4; }, 5000));
    EXPECT_EQ(VideoProtocol::kind(got[0]), VideoMessageType::cameraAvailable);
    EXPECT_EQ(got[0].body, "Studio iPhone");
    // An unknown type is still delivered with its body and leaves the connection open; only its
    // kind reads as invalid.
    EXPECT_EQ(VideoProtocol::kind(got[1]), VideoMessageType::invalid);
    EXPECT_EQ(got[1].body, "later kind");
    EXPECT_EQ(VideoProtocol::kind(got[2]), VideoMessageType::control);
    EXPECT_EQ(VideoProtocol::kind(got[3]), VideoMessageType::cancelVideoStream);
    EXPECT_TRUE(got[3].body.isEmpty());
}

TEST_F(LinkConnection, SentMessagesReachThePeerFramedAndCompleteInOrder)
{
    std::vector<int> completed;
    accepted->send(rawValue(VideoMessageType::handshake), "TQS", [&](const std::optional<QString>& e) {
        EXPECT_FALSE(e);
        completed.push_back(1);
    });
    accepted->send(rawValue(VideoMessageType::invalid), "greeting", [&](const std::optional<QString>&) { completed.push_back(2); });
    // Both ends live on this thread, so the peer has to read through the event loop; a blocking
    // read would keep our side from writing.
    const auto messages = peerRead(peer, 2);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], (FramedMessage{7, "TQS"}));
    EXPECT_EQ(messages[1], (FramedMessage{0, "greeting"}));
    // The bytes can reach the peer before the completions have run, so these get a wait of their
    // own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return completed.size() == 2; }, 5000));
    EXPECT_EQ(completed, (std::vector{1, 2}));
}

TEST_F(LinkConnection, SendsFromAnotherThreadKeepTheirOrder)
{
    std::thread sender([this] {
        for (int i = 0; i < 100; ++i) accepted->send(rawValue(VideoMessageType::control), QByteArray::number(i));
    });
    const auto messages = peerRead(peer, 100);
    // Joined before the ASSERT below, which returns from the test on failure; destroying a thread
    // that is still joinable ends the whole program.
    sender.join();
    ASSERT_EQ(messages.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(messages[size_t(i)].body, QByteArray::number(i));
}

TEST_F(LinkConnection, OversizedLengthFromThePeerClosesTheConnection)
{
    QSignalSpy errors(accepted.get(), &NetworkConnection::errorOccurred);
    std::vector<FramedMessage> got;
    QObject::connect(accepted.get(), &NetworkConnection::messageReceived, [&](const FramedMessage& m) { got.push_back(m); });
    // A parameter set may have 64 KiB; this header claims one more, with no body behind it.
    peer.write(peerFrame(7, "TQS") + peerFrame(3, {}).left(4) + QByteArray::fromHex("01000100"));
    peer.flush();
    // No body ever follows, so the connection has to fail on the header alone instead of waiting
    // for 65537 bytes. The valid frame before it is still delivered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return accepted->state() == NetworkConnection::State::failed; }, 5000));
    EXPECT_EQ(errors.count(), 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].body, "TQS");
    EXPECT_TRUE(QTest::qWaitFor([&] { return peer.state() == QAbstractSocket::UnconnectedState || !peer.waitForReadyRead(10); }, 5000));
    EXPECT_EQ(peer.read(1), QByteArray());
}

TEST_F(LinkConnection, PeerVanishingMidBodyFailsWithoutAMessage)
{
    std::vector<FramedMessage> got;
    QObject::connect(accepted.get(), &NetworkConnection::messageReceived, [&](const FramedMessage& m) { got.push_back(m); });
    // The whole frame would be 1008 bytes; the 500 sent hold the header and 492 bytes of the body.
    peer.write(peerFrame(2, QByteArray(1000, 'x')).left(500));
    peer.flush();
    peer.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return accepted->state() == NetworkConnection::State::failed; }, 5000));
    EXPECT_TRUE(got.empty());
    // Sending now is refused, not lost silently.
    std::optional<QString> error;
    // The completion is called with the error before send() returns, as the check right after it
    // has no wait in between.
    accepted->send(rawValue(VideoMessageType::control), "{}", [&](const std::optional<QString>& e) { error = e; });
    EXPECT_TRUE(error);
}

TEST_F(LinkConnection, BodyTooLongForItsKindIsRefusedAndNothingIsSent)
{
    std::optional<QString> error;
    // One byte above the 64 KiB allowed for a parameter set. Unlike an oversized length from the
    // peer, this refuses the one message and leaves the connection ready.
    accepted->send(rawValue(VideoMessageType::hevcParameterSet), QByteArray(64 * 1024 + 1, 'p'),
                   [&](const std::optional<QString>& e) { error = e; });
    ASSERT_TRUE(error);
    accepted->send(rawValue(VideoMessageType::handshake), "TQS");
    const auto messages = peerRead(peer, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, 7u);   // the refused message left nothing before it
    EXPECT_EQ(accepted->state(), NetworkConnection::State::ready);
}

TEST_F(LinkConnection, HandlerMayEndTheConnectionInTheMiddleOfABatch)
{
    // Both frames arrive in one read; the owner drops the connection on the first.
    int delivered = 0;
    // The handler destroys the connection while that connection is still emitting the signal.
    // After each message the connection must notice that it is gone before it touches its buffer
    // or delivers "B".
    QObject::connect(accepted.get(), &NetworkConnection::messageReceived, [&](const FramedMessage&) {
        ++delivered;
        accepted.reset();
    });
    peer.write(peerFrame(6, "A") + peerFrame(6, "B"));
    peer.flush();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !accepted; }, 5000));
    // Gives a second delivery time to happen; without it the count could be read too early to show
    // one.
    QTest::qWait(20);
    EXPECT_EQ(delivered, 1);
}

TEST_F(LinkConnection, HandlerMayEndTheConnectionWhenThePeerLeaves)
{
    QObject::connect(accepted.get(), &NetworkConnection::stateChanged, [&](NetworkConnection::State state) {
        // Here the connection is deleted from within its own change of state, so nothing in it may
        // be used after that signal. The wait at the end lets events still pending for it run, and
        // the test passes by getting through that.
        if (state == NetworkConnection::State::failed) accepted.reset();
    });
    peer.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !accepted; }, 5000));
    QTest::qWait(20);
}

TEST(LinkOutgoingConnection, ConnectsToAPeerAndCancelsCleanly)
{
    QTcpServer drawingApp;
    ASSERT_TRUE(drawingApp.listen(QHostAddress::LocalHost));
    NetworkConnection connection(QHostAddress::LocalHost, drawingApp.serverPort(), applicationServiceParameters());
    // Attached before start(), so that the change to `preparing` is recorded too.
    QSignalSpy states(&connection, &NetworkConnection::stateChanged);
    connection.start();
    ASSERT_TRUE(drawingApp.waitForNewConnection(5000));
    // The server is the socket's parent, but `peer` is declared later and so destroyed first,
    // which takes the socket off the server's list of children.
    std::unique_ptr<QTcpSocket> peer(drawingApp.nextPendingConnection());
    ASSERT_TRUE(QTest::qWaitFor([&] { return connection.state() == NetworkConnection::State::ready; }, 5000));
    EXPECT_EQ(connection.endpointText(), QStringLiteral("127.0.0.1:%1").arg(drawingApp.serverPort()));

    connection.send(rawValue(VideoMessageType::invalid), "hello");
    const auto messages = peerRead(*peer, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], (FramedMessage{0, "hello"}));

    connection.cancel();
    // A second cancel() must change nothing: the count of three below allows a single `cancelled`.
    connection.cancel();
    EXPECT_EQ(connection.state(), NetworkConnection::State::cancelled);
    const std::vector<NetworkConnection::State> expected{NetworkConnection::State::preparing, NetworkConnection::State::ready,
                                                         NetworkConnection::State::cancelled};
    ASSERT_EQ(states.count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(states[i][0].value<NetworkConnection::State>(), expected[size_t(i)]);
}

TEST(LinkOutgoingConnection, NobodyListeningFails)
{
    // Listening briefly and closing again yields a port number that was free a moment ago, so the
    // connection attempt meets no listener.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    NetworkConnection connection(QHostAddress::LocalHost, port, applicationServiceParameters());
    QSignalSpy errors(&connection, &NetworkConnection::errorOccurred);
    connection.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return connection.state() == NetworkConnection::State::failed; }, 5000));
    EXPECT_EQ(errors.count(), 1);

    // The link is IPv4 only.
    NetworkConnection v6(QHostAddress::LocalHostIPv6, port, applicationServiceParameters());
    v6.start();
    // Checked directly after start() with no wait, so an IPv6 address has to be turned down at
    // once and not after an attempt to connect.
    EXPECT_EQ(v6.state(), NetworkConnection::State::failed);
}

} // namespace
} // namespace vantle
