// The OSC command server: which messages run which command (a table, through the
// server's own datagram path), and what liblo's oscsend drives over loopback.
#include "app/control/OSCCommandServer.h"

#include "tests/app/control/OscTools.h"
#include "tests/support/TestSupport.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

// OSC 1.0 on the wire, written by hand so that the bytes are not liblo's own.
void appendPadded(QByteArray& out, const QByteArray& text)
{
    // An OSC string ends in a NUL and fills up to a multiple of four: "/Note1" takes 6 + 1 + 1 = 8
    // bytes. The padding counts from the start of the buffer, so its size must be a multiple of
    // four beforehand.
    out.append(text);
    // Written even when the text already fills a multiple of four; such a text gets four NULs.
    out.append('\0');
    while (out.size() % 4) out.append('\0');
}
void appendBigEndian32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}
// Both argument types are 32 bits wide, so one raw field serves them and is written the same way.
struct Arg {
    char type;
    quint32 bits;   // 'i' and 'f' only
};
// Address, type tags, then the values. "/Note1" with the integer 3 gives 8 + 4 + 4 = 16 bytes.
// Without arguments the tags are still sent, as a lone comma padded to 4 bytes.
QByteArray datagram(const QByteArray& address, std::initializer_list<Arg> arguments = {})
{
    QByteArray out;
    appendPadded(out, address);
    QByteArray tags(",");
    for (const Arg& a : arguments) tags.append(a.type);
    appendPadded(out, tags);
    for (const Arg& a : arguments) appendBigEndian32(out, a.bits);
    return out;
}
// The cast keeps the two's complement bits: -1 goes out as FF FF FF FF.
Arg i32(qint32 value) { return {'i', quint32(value)}; }
Arg f32(float value)
{
    quint32 bits;
    // Copies the bit pattern; a cast would turn 1.0f into the integer 1 instead of 0x3F800000.
    std::memcpy(&bits, &value, 4);
    return {'f', bits};
}
// A bundle whose time tag lies far in the future.
QByteArray bundle(const QList<QByteArray>& elements)
{
    QByteArray out;
    appendPadded(out, "#bundle");
    // The time tag is 64 bits: whole seconds in this word, the fraction in the next.
    appendBigEndian32(out, 0xF0000000u);
    appendBigEndian32(out, 0);
    for (const QByteArray& element : elements) {
        // Counts the element without this size word. The table's bundle is 16 + (4 + 20) + (4 +
        // 16) + (4 + 16) = 80 bytes.
        appendBigEndian32(out, quint32(element.size()));
        out.append(element);
    }
    return out;
}

// What the commands were asked to do, in order: "start", "next", "card 3".
struct Recorded {
    QStringList calls;
    // The commands hold a pointer to this object, so it must stay in place and outlive the server;
    // tests declare it first.
    OSCCommandHandler::Commands commands()
    {
        // Matched by position: start and next have the same shape, so swapping them would still
        // compile.
        return {[this] { calls << QStringLiteral("start"); }, [this] { calls << QStringLiteral("next"); },
                [this](int n) { calls << QStringLiteral("card %1").arg(n); }};
    }
};

struct HandlingCase {
    const char* name;
    QList<QByteArray> datagrams;
    QStringList expected;
};

TEST(OSCCommandServerTest, RunsOnlyTheListedMessagesWithTheirFirstArgumentOfTheRightType)
{
    // A positive integer in /Velocity1 turns on a flag that /Note1 needs; zero or less turns it
    // off, and a note leaves it as it is. /start and /next need a float above one half. An empty
    // expected list means that no command ran.
    const HandlingCase cases[] = {
        {"note after a positive velocity", {datagram("/Velocity1", {i32(100)}), datagram("/Note1", {i32(3)})}, {"card 3"}},
        {"note alone", {datagram("/Note1", {i32(3)})}, {}},
        {"note after a zero velocity", {datagram("/Velocity1", {i32(0)}), datagram("/Note1", {i32(3)})}, {}},
        {"velocity as a float leaves the flag off", {datagram("/Velocity1", {f32(1.0f)}), datagram("/Note1", {i32(3)})}, {}},
        {"notes never clear the flag",
         {datagram("/Velocity1", {i32(1)}), datagram("/Note1", {i32(3)}), datagram("/Note1", {i32(5)})},
         {"card 3", "card 5"}},
        {"a negative velocity clears it",
         {datagram("/Velocity1", {i32(1)}), datagram("/Velocity1", {i32(-1)}), datagram("/Note1", {i32(2)})}, {}},
        {"note as a float", {datagram("/Velocity1", {i32(1)}), datagram("/Note1", {f32(3.0f)})}, {}},
        {"numbers outside the script still reach showCard, which checks them",
         {datagram("/Velocity1", {i32(1)}), datagram("/Note1", {i32(0)}), datagram("/Note1", {i32(-2)})},
         {"card 0", "card -2"}},
        {"start above one half", {datagram("/start", {f32(1.0f)})}, {"start"}},
        {"start at one half", {datagram("/start", {f32(0.5f)})}, {}},
        {"start with an integer", {datagram("/start", {i32(1)})}, {}},
        {"start without an argument", {datagram("/start")}, {}},
        {"further arguments are ignored", {datagram("/start", {f32(0.75f), i32(0)})}, {"start"}},
        {"next", {datagram("/next", {f32(0.51f)})}, {"next"}},
        {"next with an integer", {datagram("/next", {i32(1)})}, {}},
        {"addresses are exact and case-sensitive",
         {datagram("/Start", {f32(1.0f)}), datagram("/next/", {f32(1.0f)}), datagram("/*", {f32(1.0f)})}, {}},
        {"a bundle's messages run at once, in order, whatever its time tag",
         {bundle({datagram("/Velocity1", {i32(9)}), datagram("/Note1", {i32(2)}), datagram("/next", {f32(1.0f)})})},
         {"card 2", "next"}},
        {"garbage is ignored", {QByteArray("\x01\x02\x03"), QByteArray("/x\0\0,zz", 8)}, {}},
    };
    for (const HandlingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Recorded recorded;
        // A new server for each case, as the flag would otherwise carry over into the next. Port 0
        // lets the system choose a free one.
        OSCCommandServer server([] { return 0; }, recorded.commands());
        server.startServer();
        ASSERT_TRUE(server.port());
        // Commands run before dispatch returns, so the calls can be compared without turning the
        // event loop.
        for (const QByteArray& bytes : c.datagrams) server.dispatch(bytes.constData(), size_t(bytes.size()));
        EXPECT_EQ(recorded.calls, c.expected);
    }
}

class OSCCommandServerPeerTest : public ::testing::Test {
protected:
    // These tests need the external OSC tools and are skipped without them; the table above is
    // not.
    void SetUp() override { VANTLE_SKIP_IF_MISSING(missingOscTools()); }
};

TEST_F(OSCCommandServerPeerTest, OscsendDrivesTheServerOnTheConfiguredPort)
{
    Recorded recorded;
    const std::uint16_t port = freeUdpPort();
    OSCCommandServer server([port] { return int(port); }, recorded.commands());
    server.startServer();
    ASSERT_EQ(server.port(), port);

    ASSERT_TRUE(oscSend(port, QStringLiteral("/Velocity1"), {QStringLiteral("i"), QStringLiteral("100")}));
    ASSERT_TRUE(oscSend(port, QStringLiteral("/Note1"), {QStringLiteral("i"), QStringLiteral("3")}));
    // This message and the next must run nothing: one half is not above the limit, and an integer
    // is the wrong type.
    ASSERT_TRUE(oscSend(port, QStringLiteral("/start"), {QStringLiteral("f"), QStringLiteral("0.5")}));
    ASSERT_TRUE(oscSend(port, QStringLiteral("/start"), {QStringLiteral("i"), QStringLiteral("1")}));
    ASSERT_TRUE(oscSend(port, QStringLiteral("/start"), {QStringLiteral("f"), QStringLiteral("1.0")}));
    ASSERT_TRUE(oscSend(port, QStringLiteral("/next"), {QStringLiteral("f"), QStringLiteral("1.0")}));
    // At least 3, so that a surplus call ends the wait and then shows in the comparison, which the
    // spin below gives later ones a chance to reach.
    EXPECT_TRUE(spinUntil([&] { return recorded.calls.size() >= 3; }));
    spinEvents();
    EXPECT_EQ(recorded.calls, (QStringList{"card 3", "start", "next"}));
}

TEST_F(OSCCommandServerPeerTest, ARestartMovesToTheNewPortAndKeepsTheNoteOnFlag)
{
    Recorded recorded;
    std::uint16_t configured = freeUdpPort();
    // Captured by reference: the next startServer reads the port assigned below.
    OSCCommandServer server([&configured] { return int(configured); }, recorded.commands());
    server.startServer();
    const std::uint16_t first = configured;
    ASSERT_TRUE(oscSend(first, QStringLiteral("/Velocity1"), {QStringLiteral("i"), QStringLiteral("1")}));
    // Without this wait the restart could close the first socket with the velocity still unread.
    ASSERT_TRUE(spinUntil([&] { return server.handler().lastMessageWasNoteOn(); }));

    configured = freeUdpPort();
    server.startServer();
    ASSERT_EQ(server.port(), configured);
    // The old port is free again: nothing holds it.
    QUdpSocket old;
    // The bind does not share the address, so it fails if the server still holds the port.
    EXPECT_TRUE(old.bind(QHostAddress::Any, first, QAbstractSocket::DontShareAddress)) << old.errorString().toStdString();

    // No velocity is sent to the new port, so the card can only come from the flag set before the
    // restart.
    ASSERT_TRUE(oscSend(configured, QStringLiteral("/Note1"), {QStringLiteral("i"), QStringLiteral("4")}));
    EXPECT_TRUE(spinUntil([&] { return !recorded.calls.isEmpty(); }));
    EXPECT_EQ(recorded.calls, QStringList{"card 4"});
}

TEST(OSCCommandServerStartTest, APortThatCannotBeServedLeavesNoListenerAndNoError)
{
    Recorded recorded;
    // Keeps its port taken through the whole test, which makes the first case below fail to bind.
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::Any, 0, QAbstractSocket::DontShareAddress));
    // An int, since it must also hold -1 and values beyond 16 bits.
    int configured = holder.localPort();
    OSCCommandServer server([&configured] { return configured; }, recorded.commands());
    // The list copies the held port before the loop starts to overwrite the variable.
    for (const int port : {configured, -1, 65536, 100000}) {
        SCOPED_TRACE(port);
        configured = port;
        server.startServer();
        EXPECT_FALSE(server.port());
        const QByteArray start = datagram("/start", {f32(1.0f)});
        // The same message starts the script on a listening server; without a listener it is
        // turned down.
        EXPECT_FALSE(server.dispatch(start.constData(), size_t(start.size())));
    }
    EXPECT_TRUE(recorded.calls.isEmpty());
}

} // namespace
} // namespace vantle::test
