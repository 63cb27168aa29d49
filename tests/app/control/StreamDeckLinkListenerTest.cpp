#include "app/control/StreamDeckLinkListener.h"
#include "app/link/ApplicationServiceParameters.h"
#include "app/link/BasicControlMessage.h"
#include "app/link/VideoProtocol.h"
#include "tests/support/FixedStreamDeckState.h"
#include "tests/support/TestSupport.h"

#include <QNetworkInterface>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

// Records what the listener announces instead of asking the discovery daemon.
class RecordingAdvertiser final : public ServiceAdvertiser {
public:
    QString type;
    quint16 port = 0;
    bool advertise(const QString& t, quint16 p) override
    {
        type = t;
        port = p;
        return true;
    }
    void stop() override {}
    QString name() const override { return QStringLiteral("test"); }
};

// A plug-in end that frames by the link's own rules and keeps every message it gets.
struct Peer {
    explicit Peer(quint16 port)
        : connection(QHostAddress(QHostAddress::LocalHost), port, applicationServiceParameters())
    {
        QObject::connect(&connection, &NetworkConnection::messageReceived,
                         [this](const FramedMessage& message) { messages.push_back(message); });
        connection.start();
    }
    bool waitFor(size_t count) { return spinUntil([&] { return messages.size() >= count; }); }
    void send(CrossDeviceCommandType command) { connection.send(rawValue(VideoMessageType::control), BasicControlMessage(command).encode()); }
    // A command URL in the kind an older plug-in sent them in; the link has no such kind.
    void sendOldCommand(const QByteArray& body) { connection.send(13, body); }
    // The commands of the control messages from `from` on, by name.
    QStringList commands(size_t from = 0) const
    {
        QStringList out;
        for (size_t i = from; i < messages.size(); ++i) {
            if (VideoProtocol::kind(messages[i]) != VideoMessageType::control) continue;
            out << BasicControlMessage::decode<CrossDeviceCommandType>(messages[i].body)->commandText();
        }
        return out;
    }
    BasicControlMessage control(size_t index) const
    {
        return *BasicControlMessage::decode<CrossDeviceCommandType>(messages.at(index).body);
    }

    NetworkConnection connection;
    std::vector<FramedMessage> messages;
};

class StreamDeckLinkListenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto recording = std::make_unique<RecordingAdvertiser>();
        advertiser = recording.get();
        listener = std::make_unique<StreamDeckLinkListener>(state, std::move(recording));
        ASSERT_TRUE(listener->start());
    }

    // A connected peer past its greeting (aside, nextAction, handshake).
    std::unique_ptr<Peer> greetedPeer()
    {
        auto peer = std::make_unique<Peer>(listener->port());
        EXPECT_TRUE(peer->waitFor(3));
        return peer;
    }

    FixedStreamDeckState state;
    RecordingAdvertiser* advertiser = nullptr;
    std::unique_ptr<StreamDeckLinkListener> listener;
};

TEST_F(StreamDeckLinkListenerTest, ListensOnLoopbackOnlyAndAdvertisesThatPort)
{
    EXPECT_EQ(advertiser->type, QStringLiteral("_tarquelle_streamdeck._tcp"));
    EXPECT_EQ(advertiser->port, listener->port());
    EXPECT_TRUE(listener->start());   // a second start keeps the port
    EXPECT_EQ(advertiser->port, listener->port());

    // The same port on any other address of this computer refuses the connection.
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.isLoopback() || address.protocol() != QAbstractSocket::IPv4Protocol) continue;
        QTcpSocket socket;
        socket.connectToHost(address, listener->port());
        EXPECT_FALSE(socket.waitForConnected(2000)) << address.toString().toStdString();
    }
}

TEST_F(StreamDeckLinkListenerTest, AFreshConnectionLearnsBothStatesBeforeTheHandshake)
{
    struct Case {
        bool aside;
        NextActionButtonState next;
        const char* asideBody;
        const char* nextBody;
    };
    const Case cases[] = {
        {false, NextActionButtonState::start,
         R"({"command":{"aside":{}},"stringArguments":null,"floatArguments":[0.0],"intArguments":null})",
         R"({"command":{"nextAction":{}},"stringArguments":null,"floatArguments":null,"intArguments":[0]})"},
        {true, NextActionButtonState::nextBullet,
         R"({"command":{"aside":{}},"stringArguments":null,"floatArguments":[1.0],"intArguments":null})",
         R"({"command":{"nextAction":{}},"stringArguments":null,"floatArguments":null,"intArguments":[2]})"},
    };
    for (const Case& c : cases) {
        state.aside = c.aside;
        state.next = c.next;
        Peer peer(listener->port());
        ASSERT_TRUE(peer.waitFor(3));
        EXPECT_EQ(peer.messages[0].body.toStdString(), c.asideBody);
        EXPECT_EQ(peer.messages[1].body.toStdString(), c.nextBody);
        EXPECT_EQ(VideoProtocol::kind(peer.messages[2]), VideoMessageType::handshake);
        EXPECT_EQ(peer.messages[2].body, QByteArrayLiteral("Hello"));
        EXPECT_EQ(state.listRequests, 0);   // nothing is listed unasked
    }
}

TEST_F(StreamDeckLinkListenerTest, ASourceListRequestIsAnsweredWithWhatTheProgramKnowsInOrder)
{
    const StreamDeckProgramState::Applications apps{{QStringLiteral("Editor"), QStringLiteral("org.example.Editor"), true, false}};
    struct Case {
        std::optional<QStringList> languages;
        std::optional<QStringList> images;
        std::optional<StreamDeckProgramState::Applications> applications;
        QStringList expected;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, {QStringLiteral("sourcesList")}},
        {std::nullopt, std::nullopt, apps, {QStringLiteral("sourcesList"), QStringLiteral("runningApplicationsList")}},
        {QStringList{QStringLiteral("English")}, QStringList{QStringLiteral("iVBOR")}, apps,
         {QStringLiteral("sourcesList"), QStringLiteral("liveTitlesLanguagesList"), QStringLiteral("draftoraToolImagesList"),
          QStringLiteral("runningApplicationsList")}},
    };
    state.sources = {QStringLiteral("Select camera..."), QStringLiteral("Desk Cam")};
    for (const Case& c : cases) {
        state.languages = c.languages;
        state.images = c.images;
        state.applications = c.applications;
        auto peer = greetedPeer();
        peer->send(CrossDeviceCommandType::requestSourcesList);
        ASSERT_TRUE(peer->waitFor(3 + size_t(c.expected.size())));
        spinEvents();
        EXPECT_EQ(peer->commands(3), c.expected);
        EXPECT_EQ(peer->control(3).stringArguments(), state.sources);
        EXPECT_EQ(peer->control(3).floatArguments(), std::nullopt);
        if (c.applications) {
            // Each application is a JSON text of its own inside a string argument.
            const BasicControlMessage list = peer->control(3 + size_t(c.expected.size()) - 1);
            ASSERT_EQ(list.stringArguments()->size(), 1);
            EXPECT_EQ(RunningApplication::decode(list.stringArguments()->at(0).toUtf8()), apps[0]);
        }
    }
}

TEST_F(StreamDeckLinkListenerTest, ChangesArePushedAndRepeatedRequestsDoNotMultiplyThem)
{
    state.applications = StreamDeckProgramState::Applications{};
    auto peer = greetedPeer();
    peer->send(CrossDeviceCommandType::requestSourcesList);
    peer->send(CrossDeviceCommandType::requestSourcesList);
    ASSERT_TRUE(peer->waitFor(7));
    EXPECT_EQ(peer->control(4).stringArguments(), QStringList{});   // an empty list still goes out

    const size_t before = peer->messages.size();
    state.setAside(true);
    state.setNext(NextActionButtonState::finish);
    state.setApplications({{QStringLiteral("Browser"), QStringLiteral("org.example.Browser"), false, true}});
    ASSERT_TRUE(peer->waitFor(before + 3));
    spinEvents();
    EXPECT_EQ(peer->commands(before),
              (QStringList{QStringLiteral("aside"), QStringLiteral("nextAction"), QStringLiteral("runningApplicationsList")}));
    EXPECT_EQ(peer->control(before).floatArguments(), QList<float>{1.0f});
    EXPECT_EQ(peer->control(before + 1).intArguments(), QList<qint64>{3});
}

// The link carries no commands: an older plug-in's command URLs, controls that ask for
// nothing here and other kinds are logged or dropped, and the connection stays.
TEST_F(StreamDeckLinkListenerTest, CommandsAndOtherMessagesThatAskForNothingAreLeftAlone)
{
    auto peer = greetedPeer();
    LogCapture log;
    peer->sendOldCommand("vantle://camera/Desk%20Cam");
    peer->connection.send(rawValue(VideoMessageType::videoFrame), QByteArrayLiteral("frame"));
    peer->send(CrossDeviceCommandType::next);   // a control that asks for nothing here
    peer->connection.send(rawValue(VideoMessageType::control), QByteArrayLiteral("{not json"));
    peer->sendOldCommand("vantle://next");
    ASSERT_TRUE(spinUntil([&] { return log.contains(QStringLiteral("Stream Deck: Ignored message type videoFrame")); }));
    // A request after them is answered: everything before it was read.
    peer->send(CrossDeviceCommandType::requestSourcesList);
    ASSERT_TRUE(peer->waitFor(4));
    spinEvents();
    EXPECT_TRUE(log.contains(QStringLiteral("Stream Deck: Ignored message type invalid")));
    EXPECT_EQ(peer->commands(3), QStringList{QStringLiteral("sourcesList")});   // nothing else was answered
    EXPECT_EQ(listener->client() != nullptr, true);   // and the connection stays
}

TEST_F(StreamDeckLinkListenerTest, ANewerPluginReplacesTheOlderAndAClosedOneIsLetGo)
{
    auto first = greetedPeer();
    StreamDeckClient* firstClient = listener->client();
    ASSERT_NE(firstClient, nullptr);
    auto second = greetedPeer();
    EXPECT_NE(listener->client(), nullptr);
    // The older connection is closed instead of lingering with its subscriptions.
    EXPECT_TRUE(spinUntil([&] { return first->connection.state() == NetworkConnection::State::failed; }));
    const size_t firstCount = first->messages.size();
    state.setAside(true);
    ASSERT_TRUE(second->waitFor(4));
    EXPECT_EQ(first->messages.size(), firstCount);

    second->connection.cancel();
    EXPECT_TRUE(spinUntil([&] { return listener->client() == nullptr; }));
    state.setNext(NextActionButtonState::next);   // nobody left to send to: no crash
    auto third = greetedPeer();
    EXPECT_NE(listener->client(), nullptr);
}

} // namespace
} // namespace vantle::test
