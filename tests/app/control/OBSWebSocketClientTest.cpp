/*
 * Runs the client against peers that play OBS on a local port, and checks what each peer received,
 * what the client published and what was logged. A test makes the client through the fixture,
 * which puts the peer's port in the settings first, then turns the event loop until the peer
 * counts an identified client and the scene list has come. Nothing arrives without that loop, so
 * each expectation about traffic follows a wait. To show that something did not happen, tests send
 * a marker through both directions and compare counts taken before and after it.
 */
#include "app/control/OBSWebSocketClient.h"
#include "platform/core/Defaults.h"
#include "tests/app/control/ObsWebSocketPeer.h"
#include "tests/support/CredentialWait.h"
#include "tests/support/TemporarySettings.h"
#include "tests/support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace vantle::test {
namespace {

const QString kPassword = QStringLiteral("correct horse battery");

// The client as the program makes it: over the settings, reconnecting on their edits.
class OBSWebSocketClientTest : public ::testing::Test, protected TemporarySettings {
protected:
    // Listed top first, the order in which the client is expected to publish them.
    void SetUp() override { peer.scenes = {{QStringLiteral("Intro")}, {QStringLiteral("Talk")}, {QStringLiteral("Outro")}}; }

    // The wiring reads the settings through the fixture at each call, so a client must be
    // destroyed before the fixture. Clients held in a test body are.
    std::unique_ptr<OBSWebSocketClient> makeClient(ObsWebSocketPeer& to, bool start = true)
    {
        // Written before the client exists, so that the client made here starts on the peer's port
        // instead of seeing it as an edit to reconnect on.
        settings.obsPort.set(to.port());
        OBSWebSocketClient::Settings wiring;
        wiring.port = [this] { return settings.obsPort.get(); };
        // The password comes through a callback, so it need not be there when this call returns.
        wiring.password = [this](std::function<void(QString)> done) { settings.obsPassword.get(std::move(done)); };
        return std::make_unique<OBSWebSocketClient>(std::move(wiring), &store, start);
    }

    // A failed assertion leaves only this helper: the test is marked as failed, but its body goes
    // on.
    void setPassword(const QString& password)
    {
        // Empty until the callback runs, which tells a write that never answered from one that
        // answered false.
        std::optional<bool> kept;
        settings.obsPassword.set(password, [&](bool ok) { kept = ok; });
        ASSERT_TRUE(spinUntil([&] { return kept.has_value(); }));
        ASSERT_TRUE(*kept);
    }

    // The count must match exactly, so a surplus identified connection keeps this waiting until it
    // fails.
    bool identified(ObsWebSocketPeer& at, int clients = 1)
    {
        return spinUntil([&] { return at.identifiedClients() == clients; }, 10000);
    }

    // The result points into the peer's own record of messages; read it before the event loop runs
    // again and the record can grow. Null when no Identify came.
    const ObsWebSocketPeer::Received* lastIdentify(const ObsWebSocketPeer& at) const
    {
        const ObsWebSocketPeer::Received* found = nullptr;
        // No break at the first match: a later Identify replaces an earlier one.
        for (const auto& message : at.received())
            if (message.op == 1) found = &message;
        return found;
    }

    // Returns once the client has handled everything the peer sent before, and the peer
    // has received everything the client sent in answer: the client handles messages in
    // order, and its own requests reach the peer in order.
    void settle(OBSWebSocketClient& client)
    {
        // The log keeps its old lines, so a reused number would be found at once and the wait
        // would prove nothing.
        const int mark = ++marks_;
        peer.sendRaw(QStringLiteral("{\"op\":9,\"d\":{\"mark\":%1}}").arg(mark));
        ASSERT_TRUE(spinUntil([&] { return log.contains(QStringLiteral("Unhandled opcode 9 d {\"mark\":%1}").arg(mark)); }));
        // Needs the test's earlier requests of this kind to have arrived already; one still under
        // way would be taken for the marker.
        const size_t sent = peer.receivedRequests(QStringLiteral("SetCurrentProgramScene")).size();
        // The peer has no scene of this name and keeps its program scene, but the request stays in
        // its record and counts there.
        client.setCurrentProgramScene(QStringLiteral("(mark)"));
        ASSERT_TRUE(spinUntil([&] { return peer.receivedRequests(QStringLiteral("SetCurrentProgramScene")).size() == sent + 1; }));
    }

    // Counts since the peer was made, the request behind the first list included, so callers
    // compare with an earlier count.
    size_t listRequests() const { return peer.receivedRequests(QStringLiteral("GetSceneList")).size(); }

    LogCapture log;
    // No password: its Hello asks for no authentication. Tests that need one make a second peer.
    ObsWebSocketPeer peer{std::nullopt};
    int marks_ = 0;
};

std::vector<QString> names(const std::vector<OBSScene>& scenes)
{
    std::vector<QString> out;
    for (const auto& scene : scenes) out.push_back(scene.name);
    return out;
}

TEST_F(OBSWebSocketClientTest, AuthenticatesWithTheStoredPasswordAndKeepsItOutOfLogAndSettingsFile)
{
    // The client gets this peer's port; the fixture's own peer only lends its scenes.
    ObsWebSocketPeer guarded(kPassword);
    guarded.scenes = peer.scenes;
    setPassword(kPassword);
    auto client = makeClient(guarded);

    ASSERT_TRUE(identified(guarded));
    ASSERT_TRUE(spinUntil([&] { return client->scenes->size() == 3; }));
    EXPECT_TRUE(client->isConnected.get());
    // OBS numbers its list from the bottom; the client shows it top first.
    EXPECT_EQ(names(client->scenes.get()), (std::vector<QString>{"Intro", "Talk", "Outro"}));
    // Three scenes numbered from the bottom are 2, 1, 0 from the top down, so the top one has 2.
    EXPECT_EQ(client->scenes->front().index, 2);

    const auto* identify = lastIdentify(guarded);
    ASSERT_NE(identify, nullptr);
    // A missing key reads as the default 0 and fails the comparison.
    EXPECT_EQ(identify->d.value("rpcVersion", 0), 1);
    EXPECT_EQ(identify->d.value("eventSubscriptions", 0), 4);
    // Worked out from this peer's salt and challenge, so neither the plain password nor an answer
    // to another Hello would match.
    EXPECT_EQ(QString::fromStdString(identify->d.value("authentication", std::string())),
              ObsWebSocketPeer::expectedAuthentication(kPassword, guarded.salt(), guarded.challenge()));

    for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(kPassword)) << line.toStdString();
    QFile defaults(store.filePath());
    // The file need not exist; the check of the store below holds either way.
    if (defaults.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(defaults.readAll().contains(kPassword.toUtf8()));
    }
    EXPECT_FALSE(store.contains(QStringLiteral("obs-password")));
}

TEST_F(OBSWebSocketClientTest, WrongPasswordIsRefusedWith4009AndNotTriedAgainUntilAskedTo)
{
    ObsWebSocketPeer guarded(kPassword);
    guarded.scenes = peer.scenes;
    setPassword(QStringLiteral("wrong"));
    auto client = makeClient(guarded);

    ASSERT_TRUE(spinUntil([&] { return log.contains(QStringLiteral("with code: 4009")); }, 10000));
    EXPECT_TRUE(log.contains(QStringLiteral("websocket is disconnected: Authentication failed. with code: 4009")));
    EXPECT_FALSE(client->isConnected.get());
    // An empty value means that no retry is waiting, unlike after a lost connection, where it
    // holds the pause.
    EXPECT_FALSE(client->pendingRetryMs().has_value());
    EXPECT_EQ(guarded.identifiedClients(), 0);

    // The password lives in the keyring, whose writes the defaults do not announce: the
    // editor of the setting asks for the new connection.
    setPassword(kPassword);
    client->connect();
    ASSERT_TRUE(identified(guarded));
    // The refused connection and the one asked for here; a retry made in between would give 3.
    EXPECT_EQ(guarded.connectionsMade(), 2);
    EXPECT_TRUE(spinUntil([&] { return client->scenes->size() == 3; }));
}

TEST_F(OBSWebSocketClientTest, HelloWithoutAuthenticationIsAnsweredWithAnIdentifyWithoutIt)
{
    setPassword(kPassword);   // stored, but OBS does not ask for it
    auto client = makeClient(peer);
    ASSERT_TRUE(identified(peer));
    const auto* identify = lastIdentify(peer);
    ASSERT_NE(identify, nullptr);
    // Compares the whole object, so even an empty authentication field would fail.
    EXPECT_EQ(identify->d, Json({{"rpcVersion", 1}, {"eventSubscriptions", 4}}));
}

TEST_F(OBSWebSocketClientTest, SceneEventsAskForTheListOnceEachAndRenamesAreRecorded)
{
    auto client = makeClient(peer);
    ASSERT_TRUE(identified(peer));
    // Wait for the first list, or its request could be counted against the first event below.
    ASSERT_TRUE(spinUntil([&] { return client->scenes->size() == 3; }));

    struct Case {
        const char* event;
        int listRequests;   // GetSceneList requests it causes
    };
    const Case cases[] = {{"SceneCreated", 1}, {"SceneRemoved", 1}, {"SceneListChanged", 1},
                          {"CurrentProgramSceneChanged", 0}, {"SceneTransitionStarted", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        const size_t before = listRequests();
        peer.sendEvent(QString::fromLatin1(c.event), {{"sceneName", "Talk"}});
        // A count of 0 means something only once the client has handled the event and its requests
        // have arrived.
        settle(*client);
        EXPECT_EQ(listRequests(), before + size_t(c.listRequests));
    }
    EXPECT_TRUE(log.contains(QStringLiteral("Unhandled event  {\"eventType\":\"SceneTransitionStarted\"")));

    const size_t before = listRequests();
    peer.renameScene(QStringLiteral("Talk"), QStringLiteral("Panel"));
    ASSERT_TRUE(spinUntil([&] { return names(client->scenes.get()) == std::vector<QString>{"Intro", "Panel", "Outro"}; }));
    ASSERT_TRUE(client->latestNameChange->has_value());
    EXPECT_EQ(*client->latestNameChange.get(), (OBSScene::NameChange{"Talk", "Panel"}));
    settle(*client);
    // The wait above ends with the first list; settling lets a second request show up too, which
    // would give 2.
    EXPECT_EQ(listRequests(), before + 1);
}

TEST_F(OBSWebSocketClientTest, ProgramSceneRequestsCarryTheNameAndAFreshIdEach)
{
    auto client = makeClient(peer);
    ASSERT_TRUE(identified(peer));
    // Requests arrive in order, so had this one been sent, it would stand at sent[0] in place of
    // Outro.
    client->setCurrentProgramScene(std::optional<QString>());   // no name: nothing
    client->setCurrentProgramScene(QStringLiteral("Outro"));
    client->setCurrentProgramScene(QStringLiteral("Not in OBS"));   // sent as stored
    ASSERT_TRUE(spinUntil([&] { return peer.receivedRequests(QStringLiteral("SetCurrentProgramScene")).size() == 2; }));
    const auto sent = peer.receivedRequests(QStringLiteral("SetCurrentProgramScene"));
    EXPECT_EQ(sent[0].d["requestData"], Json({{"sceneName", "Outro"}}));
    EXPECT_EQ(sent[1].d["requestData"], Json({{"sceneName", "Not in OBS"}}));
    const std::string first = sent[0].d["requestId"], second = sent[1].d["requestId"];
    EXPECT_NE(first, second);
    EXPECT_EQ(first.size(), 36u);
    EXPECT_EQ(QString::fromStdString(first), QString::fromStdString(first).toUpper());
    // The later request for an unknown scene has arrived by now and left the peer's program scene
    // alone.
    EXPECT_EQ(peer.currentProgramScene, QStringLiteral("Outro"));
}

TEST_F(OBSWebSocketClientTest, MalformedOrUnexpectedMessagesChangeNothingAndTheConnectionGoesOn)
{
    auto client = makeClient(peer);
    ASSERT_TRUE(identified(peer));
    ASSERT_TRUE(spinUntil([&] { return client->scenes->size() == 3; }));
    // Taken after the first list has come; an earlier copy would be empty.
    const auto scenesBefore = client->scenes.get();
    const size_t identifies = std::count_if(peer.received().begin(), peer.received().end(), [](auto& m) { return m.op == 1; });

    const char* messages[] = {
        "not json", "[1,2]", "{\"op\":0}", "{\"op\":0,\"d\":[]}", "{\"op\":\"0\",\"d\":{}}", "{\"op\":0.5,\"d\":{}}",
        // Hellos whose authentication cannot be read: no Identify.
        "{\"op\":0,\"d\":{\"authentication\":\"x\"}}", "{\"op\":0,\"d\":{\"authentication\":{\"challenge\":\"c\"}}}",
        "{\"op\":0,\"d\":{\"authentication\":{\"challenge\":1,\"salt\":\"s\"}}}",
        // Replies without a scene list, or with elements that are not scenes.
        "{\"op\":7,\"d\":{}}", "{\"op\":7,\"d\":{\"responseData\":{}}}", "{\"op\":7,\"d\":{\"responseData\":{\"scenes\":{}}}}",
        "{\"op\":7,\"d\":{\"responseData\":{\"scenes\":[1,2]}}}",
        "{\"op\":5,\"d\":{}}", "{\"op\":5,\"d\":{\"eventType\":7}}",
        "{\"op\":5,\"d\":{\"eventType\":\"SceneNameChanged\",\"eventData\":{\"sceneName\":\"only new\"}}}",
        "{\"op\":99999999999999999999,\"d\":{}}", "{\"op\":-1,\"d\":{}}"};
    for (const char* text : messages) peer.sendRaw(QString::fromUtf8(text));
    // The brackets balance, so this is valid JSON nested 600 deep, not a syntax error.
    peer.sendRaw(QString(600, u'[') + QString(600, u']'));
    for (int op : {1, 3, 6}) peer.sendRaw(QStringLiteral("{\"op\":%1,\"d\":{\"x\":1}}").arg(op));
    peer.sendBinary("12345");

    // The marker is handled after everything sent above, so from here on each of those messages
    // has had its effect.
    settle(*client);
    // A scene change made afterwards still reaches OBS over the same connection.
    client->setCurrentProgramScene(QStringLiteral("Talk"));
    ASSERT_TRUE(spinUntil([&] { return peer.currentProgramScene == QLatin1String("Talk"); }));
    // A client that dropped the connection over a bad message and came back would give 2.
    EXPECT_EQ(peer.connectionsMade(), 1);
    EXPECT_TRUE(client->isConnected.get());
    EXPECT_FALSE(client->latestNameChange->has_value());
    EXPECT_EQ(std::count_if(peer.received().begin(), peer.received().end(), [](auto& m) { return m.op == 1; }), identifies);
    // The malformed rename still asked for the list, which OBS answered unchanged.
    settle(*client);
    // The first settle brings the list request to the peer; the second one's later marker lets the
    // answer be handled before the comparison.
    EXPECT_EQ(client->scenes.get(), scenesBefore);
    for (int op : {1, 3, 6})
        EXPECT_TRUE(log.contains(QStringLiteral("Unhandled opcode %1 d {\"x\":1}").arg(op))) << op;
    // Of a binary message only the length is expected: "12345" is 5 bytes.
    EXPECT_TRUE(log.contains(QStringLiteral("Received data: 5")));
}

// What OBS sends reaches the log only as a short excerpt whose control characters are
// escaped: a message may be megabytes long, and a scene name may hold a newline or a
// terminal's escape sequence.
TEST_F(OBSWebSocketClientTest, PeerTextIsLoggedBoundedAndWithoutControlCharacters)
{
    peer.scenes.push_back({QStringLiteral("Evil\nScene list forged\x1b]0;owned\x07")});
    auto client = makeClient(peer);
    ASSERT_TRUE(identified(peer));
    ASSERT_TRUE(spinUntil([&] { return client->scenes->size() == 4; }));
    // 4194204 characters. The JSON around them adds 24 and 44, so both messages stay just below 4
    // MiB (4194304).
    const QString blob(4 * 1024 * 1024 - 100, u'x');
    peer.sendRaw(QStringLiteral("{\"op\":3,\"d\":{\"blob\":\"%1\"}}").arg(blob));
    peer.sendRaw(QStringLiteral("{\"op\":5,\"d\":{\"eventType\":\"Other\",\"blob\":\"%1\"}}").arg(blob));
    settle(*client);
    EXPECT_TRUE(log.contains(QStringLiteral("Unhandled opcode 3 d {\"blob\":\"xxx")));
    EXPECT_TRUE(log.contains(QStringLiteral("Unhandled event  {\"eventType\":\"Other\",\"blob\":\"xxx")));
    EXPECT_TRUE(log.contains(QStringLiteral("Evil\\nScene list forged\\x1B]0;owned\\x07")));
    EXPECT_EQ(log.unsafeLine(1100), QString());
}

TEST_F(OBSWebSocketClientTest, PortEditsReconnectToTheNewPortAndOtherEditsLeaveTheConnection)
{
    auto client = makeClient(peer);
    ASSERT_TRUE(identified(peer));
    // Another key in the same store, to show that not every edit there makes the client reconnect.
    store.setValue(QStringLiteral("mimolive-host"), "studio.local");
    // The condition never holds, so this runs the event loop for the full time and a wrong
    // reconnect can happen.
    spinUntil([] { return false; }, 300);
    // The running total catches a drop followed by a reconnect, which the count of identified
    // clients alone would miss.
    EXPECT_EQ(peer.connectionsMade(), 1);
    EXPECT_EQ(peer.identifiedClients(), 1);

    ObsWebSocketPeer other;
    settings.obsPort.set(other.port());
    // Holds before the event loop has run: the address follows the setting at once.
    EXPECT_EQ(client->url(), QUrl(QStringLiteral("ws://localhost:%1").arg(other.port())));
    ASSERT_TRUE(identified(other));
    ASSERT_TRUE(spinUntil([&] { return peer.identifiedClients() == 0; }));
}

TEST_F(OBSWebSocketClientTest, ALostConnectionIsRetriedWithAGrowingPause)
{
    auto client = makeClient(peer);
    ASSERT_TRUE(identified(peer));
    const quint16 port = peer.port();
    // Stop listening before dropping the client, or its first retry could get through.
    peer.close();
    peer.dropClients();
    ASSERT_TRUE(spinUntil([&] { return !client->isConnected.get() && client->pendingRetryMs(); }));
    EXPECT_EQ(*client->pendingRetryMs(), OBSWebSocketClient::firstRetryMs);
    // Each retry finds nobody listening; the pause doubles.
    for (int pause : {2000, 4000}) {
        // Between retries the value may be empty, which equals no number, so the wait simply goes
        // on.
        ASSERT_TRUE(spinUntil([&] { return client->pendingRetryMs() == pause; }, 10000)) << pause;
    }

    // Only the first failure of the run is logged.
    EXPECT_EQ(log.lines().filter(QStringLiteral("websocket is disconnected")).size(), 1);
    ASSERT_TRUE(peer.listenAgain(port));
    // Nobody calls connect() here: the client's own pending retry has to find the peer.
    ASSERT_TRUE(identified(peer));
    EXPECT_TRUE(spinUntil([&] { return client->isConnected.get(); }));
}

TEST_F(OBSWebSocketClientTest, WithoutStartingOrWithoutAPortNothingConnects)
{
    auto idle = makeClient(peer, false);
    settings.obsPort.set(peer.port());
    idle->connect();
    EXPECT_TRUE(log.contains(QStringLiteral("We're in Xcode preview, don't start OBSClient")));
    idle->setCurrentProgramScene(QStringLiteral("Intro"));
    EXPECT_FALSE(idle->hasConnection());

    // Two values below the range of usable ports and one above 65535.
    for (int port : {0, -4, 70000}) {
        settings.obsPort.set(port);
        auto client = makeClient(peer);
        // makeClient has just put the peer's good port over the bad one. Setting it again turns
        // the client away before the event loop has run.
        settings.obsPort.set(port);
        client->connect();
        EXPECT_FALSE(client->url().isValid()) << port;
        EXPECT_FALSE(client->hasConnection()) << port;
        client->setCurrentProgramScene(QStringLiteral("Intro"));
    }
    // Time for a connection opened by mistake to reach the peer, without which the 0 below would
    // prove little.
    spinUntil([] { return false; }, 200);
    EXPECT_EQ(peer.connectionsMade(), 0);
}

} // namespace
} // namespace vantle::test
