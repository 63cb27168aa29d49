/*
 * Drives the remote-control client against a loopback HTTP server and checks what it sends, what
 * it decodes and what it ignores. Most tests share one fixture: connecting makes the client ask
 * for the information and the scene list, the peer's handler answers, and the test spins the event
 * loop until no request is in flight. A test then usually swaps the handler, sends one more
 * command and compares the completion, the captured log and the published scenes with the state
 * before. Tests without the fixture cover the user agent text, URL building, the depth limit on
 * trees made in memory and a start with discovery switched on.
 */
#include "app/shell/Bundle.h"
#include "app/shell/EcammClient.h"
#include "platform/core/Defaults.h"
#include "platform/core/JsonDepth.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/net/ServiceEndpoint.h"
#include "tests/app/shell/LoopbackHttpPeer.h"
#include "tests/support/TestSupport.h"

#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace vantle::test {
namespace {

// The remote-control service as far as this client uses it: scene list, information
// and scene switching, answered with what the service sends.
const QByteArray kSceneList = R"({"items":[
    {"title":"Intro","UUID":"A1","Locked":false,"AutoGroup":false,"AutoGroupRandom":false,
     "AutoGroupTimeInterval":5,"SceneSoundVolume":0.5,"SceneSoundStop":true,
     "Children":[{"title":"Intro close-up","UUID":"A1-1"}]},
    {"title":"Interview","UUID":"B2","Children":[]}
]})";
const QByteArray kInfo = R"({"PauseButtonLabel":"Pause","ButtonLabel":"Go Live","Mute":false,"VOLUME_SOUNDEFFECTS":1})";

// Paths other than the two below get an empty object, so commands like setScene are answered as
// well and the in-flight count can return to zero.
LoopbackHttpPeer::Response ecammLive(const LoopbackHttpPeer::Request& request)
{
    if (request.path == QLatin1String("/getSceneList")) return LoopbackHttpPeer::Response::json(kSceneList);
    if (request.path == QLatin1String("/getInfo")) return LoopbackHttpPeer::Response::json(kInfo);
    return LoopbackHttpPeer::Response::json("{}");
}

class EcammClientTest : public ::testing::Test {
protected:
    // Passing false keeps discovery off, so the client knows no service until a test hands it an
    // address. The defaults live in a temporary directory, which keeps settings from leaking
    // between tests.
    EcammClientTest() : store(dir.filePath(QStringLiteral("defaults.json"))), client(false, store), peer(ecammLive) {}

    // Leaves the client connected with both start-up replies handled. Tests that replace the
    // peer's handler call this first, so that the replacement answers only their own requests.
    void connect()
    {
        client.connectionBecameReady(peer.url());
        waitForReplies();
    }
    // A count of zero says only that the requests have ended. Failed, dropped and refused replies
    // bring it down too, which is why tests keep their own completion flag. The ASSERT returns
    // from this helper alone: after a timeout the failure is recorded and the calling test runs
    // on.
    void waitForReplies() { ASSERT_TRUE(spinUntil([this] { return client.requestsInFlight() == 0; })); }

    // Members are built in this order and destroyed in reverse: the store needs the directory's
    // path and the client needs the store, so the declarations must not be rearranged.
    QTemporaryDir dir;
    Defaults store;
    EcammClient client;
    LoopbackHttpPeer peer;
};

TEST_F(EcammClientTest, RequestsCarryThePathWordTheQueryAndTheIdentifyingHeadersInOrder)
{
    struct Case {
        EcammCommand command;
        const char* path;
        const char* query;   // none for the commands without an id: no "?" either
    };
    // The id "A B&C" shows why the query value is percent-encoded: a bare ampersand would end the
    // id and begin a second parameter, so it has to travel as %26, and the space as %20.
    const Case cases[] = {
        {EcammCommand::setScene(QStringLiteral("ABC")), "/setScene", "id=ABC"},
        {EcammCommand::getSceneImage(QStringLiteral("A B&C")), "/getSceneImage", "id=A%20B%26C"},
        {EcammCommand::getSceneList(), "/getSceneList", nullptr},
        {EcammCommand::getInfo(), "/getInfo", nullptr},
        {EcammCommand::getButtonLabel(), "/getButtonLabel", nullptr},
        {EcammCommand::getPauseButtonLabel(), "/getPauseButtonLabel", nullptr},
        {EcammCommand::setClickButton(), "/setClickButton", nullptr},
        {EcammCommand::getSceneDict(), "/getSceneDict", nullptr},
        {EcammCommand::getCurrentScene(), "/getCurrentScene", nullptr},
    };
    client.connectionBecameReady(peer.url());
    waitForReplies();
    // The connection has already sent getInfo and getSceneList, so this is 2; the nine commands
    // below must bring the total to 11.
    const qsizetype before = peer.requests().size();
    for (const Case& c : cases) client.send<EcammResponse::Done>(c.command);
    waitForReplies();
    ASSERT_EQ(peer.requests().size(), before + qsizetype(std::size(cases)));

    const QList<QByteArray> identifying = {"User-Agent", "EcammLive-UUID", "EcammLive-ClientName",
                                           "EcammLive-DeviceName", "EcammLive-ClientIcon"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Looks a request up by its path, because requests sent together need not arrive in the
        // order of the table. Starting behind the first two keeps the connection's own
        // getSceneList and getInfo from being taken for the ones under test.
        const auto sent = std::find_if(peer.requests().begin() + before, peer.requests().end(),
                                       [&c](const auto& r) { return r.path == QLatin1String(c.path); });
        ASSERT_NE(sent, peer.requests().end());
        EXPECT_EQ(sent->method, "GET");
        ASSERT_EQ(sent->query.has_value(), c.query != nullptr);
        if (c.query) EXPECT_EQ(*sent->query, QLatin1String(c.query));
        // Headers outside the list, such as those the network library adds, are skipped. What
        // remains must equal the list exactly, so a missing, repeated, reordered or differently
        // spelled name fails.
        QList<QByteArray> order;
        for (const auto& header : sent->headers)
            if (identifying.contains(header.first)) order.append(header.first);
        EXPECT_EQ(order, identifying);
        EXPECT_EQ(sent->header("User-Agent"), EcammClient::userAgent(Bundle::shortVersionString()).toUtf8());
        EXPECT_EQ(sent->header("EcammLive-UUID"), client.clientId().toUtf8());
        EXPECT_EQ(sent->header("EcammLive-ClientName"), Bundle::name().toUtf8());
        EXPECT_EQ(sent->header("EcammLive-DeviceName"), "My Mac");
        EXPECT_EQ(sent->header("EcammLive-ClientIcon"), EcammClient::clientIconURL.toUtf8());
    }
}

TEST(EcammClientUserAgentTest, NamesTheShortVersionOrNA)
{
    EXPECT_EQ(EcammClient::userAgent(QStringLiteral("2.1")), QStringLiteral("Tarquelle/2.1"));
    // A null version must still give a complete product token, with NA in the place of the number.
    EXPECT_EQ(EcammClient::userAgent(QString()), QStringLiteral("Tarquelle/NA"));
}

TEST_F(EcammClientTest, TheClientIdIsAFixedDefaultThatOnlyTheSettingReplaces)
{
    // One lower-case canonical UUID, the same for every installation, and never stored.
    const QString id = client.clientId();
    // 32 hexadecimal digits and four hyphens make 36 characters. The round trip below also rejects
    // malformed text, since QUuid::fromString then yields the null UUID, whose text differs.
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(id, id.toLower());
    EXPECT_EQ(QUuid::fromString(id).toString(QUuid::WithoutBraces), id);
    EXPECT_EQ(id, EcammClient::defaultClientId);
    // A second client on the same store must report the same id, which an id generated per client
    // would not do. The next check shows that asking for the id has not written it to the store.
    EXPECT_EQ(EcammClient(false, store).clientId(), id);
    EXPECT_FALSE(store.contains(EcammClient::clientIdKey));

    // A value in the setting is what the next request presents.
    store.setValue(EcammClient::clientIdKey, "2b6f3a10-0000-4000-8000-00000000beef");
    // The client was built, and had reported its default id, before the setting was written. The
    // requests sent here therefore show that the id is looked up again and not kept from
    // construction.
    connect();
    ASSERT_FALSE(peer.requests().isEmpty());
    EXPECT_EQ(peer.requests().back().header("EcammLive-UUID"), "2b6f3a10-0000-4000-8000-00000000beef");
}

TEST_F(EcammClientTest, WithoutABaseURLNothingIsSentOrCompleted)
{
    bool completed = false;
    // With no base URL the command is dropped, not queued: request() has nothing to return and the
    // in-flight count stays at zero.
    client.send<EcammResponse::GetSceneList>(EcammCommand::getSceneList(),
                                             [&completed](const auto&) { completed = true; });
    EXPECT_FALSE(client.request(EcammCommand::getSceneList()).has_value());
    EXPECT_EQ(client.requestsInFlight(), 0);
    // A request sent once the service is known is the first the service sees.
    client.connectionBecameReady(peer.url());
    waitForReplies();
    // Had the early send been kept for later, its completion would have run by now and the peer
    // would count three requests instead of two.
    EXPECT_FALSE(completed);
    ASSERT_EQ(peer.requests().size(), 2);   // getInfo and getSceneList of the connection
}

TEST_F(EcammClientTest, ReadyConnectionLogsTheInformationAndPublishesTheScenes)
{
    LogCapture log;
    std::vector<EcammResponse::Scene> announced;
    client.scenes.sink(nullptr, [&announced](const auto& scenes) { announced = scenes; });
    connect();

    EXPECT_EQ(client.baseURL(), peer.url());
    // The text keeps the key order of kInfo. A reply written out again with sorted keys would put
    // ButtonLabel first and not match, so the log has to show the body as it was received.
    EXPECT_TRUE(log.contains(QStringLiteral(R"(GetInfo results:  {"PauseButtonLabel":"Pause","ButtonLabel":"Go Live")")));
    ASSERT_EQ(client.scenes->size(), 2u);
    EXPECT_EQ(announced, client.scenes.get());
    const auto& intro = client.scenes->front();
    EXPECT_EQ(intro.title, QStringLiteral("Intro"));
    EXPECT_EQ(intro.Locked, false);
    // The service sends the integer 5 here, so decoding must accept a whole number where a
    // floating-point value is wanted.
    EXPECT_EQ(intro.AutoGroupTimeInterval, 5.0);
    EXPECT_EQ(intro.SceneSoundVolume, 0.5);
    EXPECT_EQ(intro.SceneSoundStop, true);
    ASSERT_TRUE(intro.Children.has_value());
    EXPECT_EQ(intro.Children->size(), 1u);

    // Children are searched too; absent and unknown keys find nothing.
    EXPECT_EQ(client.scene(QStringLiteral("A1-1"))->title, QStringLiteral("Intro close-up"));
    EXPECT_EQ(client.scene(QStringLiteral("B2"))->title, QStringLiteral("Interview"));
    EXPECT_FALSE(client.scene(QStringLiteral("ZZ")).has_value());
    EXPECT_EQ(client.sceneWithTitle(QStringLiteral("Intro close-up"))->UUID, QStringLiteral("A1-1"));
    EXPECT_FALSE(client.sceneWithTitle(std::nullopt).has_value());
}

TEST_F(EcammClientTest, BodiesThatDoNotDecodeAreLoggedAndChangeNothing)
{
    connect();
    const auto scenesBefore = client.scenes.get();
    struct Case {
        int status;
        QByteArray body;
    };
    const Case cases[] = {
        {200, "{}"},                                   // no "items"
        {200, R"({"items":3})"},
        {200, "[1,2]"},
        {404, "<html><body>Not here</body></html>"},   // error pages are decoded too, and fail
        {200, "{\"items\":[\xff"},                     // not even UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        // The handler holds the case by reference. That works because the replies are awaited
        // before the loop moves to the next case.
        peer.setHandler([&c](const auto&) { return LoopbackHttpPeer::Response::json(c.body, c.status); });
        LogCapture log;
        bool completed = false;
        // The completion deliberately overwrites the published scenes, so a body that decoded by
        // mistake would show up in the scene comparison as well as in the flag.
        client.send<EcammResponse::GetSceneList>(EcammCommand::getSceneList(), [&](const auto& list) {
            completed = true;
            client.scenes = list.items;
        });
        waitForReplies();
        EXPECT_FALSE(completed);
        // Exactly two lines per failure, in a fixed order: the decoding error first, then the
        // body.
        ASSERT_EQ(log.lines().size(), 2) << log.lines().join(u'\n').toStdString();
        EXPECT_TRUE(log.lines()[0].startsWith(QStringLiteral("error ")));
        // The invalid byte in the last case becomes a replacement character in QString::fromUtf8,
        // so the expected text goes through the same conversion. The bodies are short and free of
        // control characters and therefore appear whole and unescaped.
        EXPECT_EQ(log.lines()[1], QStringLiteral("response was ") + QString::fromUtf8(c.body));
        EXPECT_EQ(client.scenes.get(), scenesBefore);
    }
}

// A scene list whose first scene has children `levels` scenes deep.
QByteArray nestedScenes(int levels, const QByteArray& lead = {})
{
    // One level without a lead gives {"items":[{"title":"s","Children":[{}]}]}. Each level adds
    // two containers, an object and an array, and the lead stands before the items so that a
    // parser meets it first.
    return "{" + lead + "\"items\":[" + QByteArray("{\"title\":\"s\",\"Children\":[").repeated(levels) + "{}"
           + QByteArray("]}").repeated(levels) + "]}";
}

TEST_F(EcammClientTest, ScenesNestedTooDeepAreRefusedAndChangeNothing)
{
    connect();
    const auto scenesBefore = client.scenes.get();
    // Thirty digits do not fit a 64-bit integer, so a parser cannot store this like an ordinary
    // whole number. The depth limit has to hold after such a value too.
    const QByteArray huge = "\"n\":123456789012345678901234567890,";
    struct Case {
        const char* what;
        QByteArray body;
        bool decodes;
    };
    // The containers nest 2 × levels + 3 deep, counting the outer object, the items array and the
    // innermost scene. 200 levels give 403, below the limit of 512, and 300 give 603, above it.
    // The last case reaches 200003, where recursion without a limit could exhaust the stack.
    const Case cases[] = {
        {"within the limit", nestedScenes(200), true},
        {"within the limit after a huge integer", nestedScenes(200, huge), true},
        {"beyond the limit", nestedScenes(300), false},
        {"beyond the limit after a huge integer", nestedScenes(300, huge), false},
        {"far beyond after a huge integer", nestedScenes(100000, huge), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        peer.setHandler([&c](const auto&) { return LoopbackHttpPeer::Response::json(c.body); });
        LogCapture log;
        std::optional<EcammResponse::GetSceneList> decoded;
        // The completion only copies the list aside and never touches client.scenes, so the
        // accepted cases leave scenesBefore valid for the refused ones that follow.
        client.send<EcammResponse::GetSceneList>(EcammCommand::getSceneList(), [&](const auto& list) { decoded = list; });
        waitForReplies();
        EXPECT_EQ(decoded.has_value(), c.decodes);
        if (c.decodes) continue;
        ASSERT_FALSE(log.lines().isEmpty());
        EXPECT_TRUE(log.lines()[0].contains(QStringLiteral("nested deeper than 512 levels"))) << log.lines()[0].toStdString();
        EXPECT_EQ(client.scenes.get(), scenesBefore);
    }
}

TEST(EcammResponseTest, SceneTreesMadeDeeperThanTheLimitAreRefused)
{
    // A tree made in memory has no parser in front of it.
    const auto nested = [](std::size_t levels) {
        // Builds from the innermost scene outwards, making the tree so far the only child of a new
        // parent in each round, so no recursion is needed to create it.
        Json scene = Json::object();
        for (std::size_t i = 0; i < levels; ++i) {
            Json parent = Json::object();
            parent["Children"] = Json::array({std::move(scene)});
            scene = std::move(parent);
        }
        return scene;
    };
    // A level is an object plus its Children array, hence the halving: for a maximum of 512, 256
    // levels are accepted and 257 refused.
    EXPECT_NO_THROW(EcammResponse::Scene::fromJson(nested(json::maximumDepth / 2)));
    EXPECT_THROW(EcammResponse::Scene::fromJson(nested(json::maximumDepth / 2 + 1)), CodingError);
}

TEST_F(EcammClientTest, AnErrorStatusWithAValidBodyStillCompletes)
{
    connect();
    // Only the body decides: a 500 with a decodable list completes, just as the 404 page of the
    // earlier test failed because its HTML does not decode.
    peer.setHandler([](const auto&) { return LoopbackHttpPeer::Response::json(R"({"items":[]})", 500); });
    std::optional<size_t> items;
    client.send<EcammResponse::GetSceneList>(EcammCommand::getSceneList(),
                                             [&items](const auto& list) { items = list.items.size(); });
    waitForReplies();
    // An optional without a value differs from 0, so this also proves that the completion ran.
    EXPECT_EQ(items, 0u);
}

TEST_F(EcammClientTest, NoBodyEndsSilently)
{
    connect();
    const auto scenesBefore = client.scenes.get();
    const LoopbackHttpPeer::Response silent[] = {
        {200, {}, "application/json", true},   // connection dropped
        {204, {}},                             // answered without a body
    };
    for (const auto& response : silent) {
        peer.setHandler([response](const auto&) { return response; });
        LogCapture log;
        bool completed = false;
        client.send<EcammResponse::GetSceneList>(EcammCommand::getSceneList(), [&](const auto&) { completed = true; });
        waitForReplies();
        EXPECT_FALSE(completed);
        EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
        EXPECT_EQ(client.scenes.get(), scenesBefore);
    }

    // A service that went away: nothing listens at the address any more.
    {
        // This peer lives only for the block, which leaves the client pointing at an address whose
        // listener is gone. The replies are awaited inside the block so that the start-up requests
        // succeed, and the log capture begins after it so that their GetInfo line is not counted.
        LoopbackHttpPeer other(ecammLive);
        client.connectionBecameReady(other.url());
        waitForReplies();
    }
    LogCapture log;
    bool completed = false;
    client.send<EcammResponse::Done>(EcammCommand::setScene(QStringLiteral("A1")), [&](const auto&) { completed = true; });
    waitForReplies();
    EXPECT_FALSE(completed);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(EcammClientTest, AnOversizedReplyIsDroppedUnread)
{
    connect();
    const auto scenesBefore = client.scenes.get();
    QByteArray huge = R"({"items":[{"title":")";
    // The filler alone is as long as the limit, and the JSON around it adds 24 bytes, so the reply
    // is just too large. It is otherwise a valid scene list, which leaves its size as the only
    // ground for dropping it.
    huge += QByteArray(EcammClient::maximumReplySize, 'x');
    huge += R"("}]})";
    peer.setHandler([&huge](const auto&) { return LoopbackHttpPeer::Response::json(huge); });
    LogCapture log;
    bool completed = false;
    client.send<EcammResponse::GetSceneList>(EcammCommand::getSceneList(), [&](const auto&) { completed = true; });
    waitForReplies();
    EXPECT_FALSE(completed);
    EXPECT_EQ(client.scenes.get(), scenesBefore);
    EXPECT_TRUE(log.contains(QStringLiteral("Ecamm Live reply larger than")));
}

TEST_F(EcammClientTest, SendingFromAnotherThreadCompletesOnTheMainThread)
{
    connect();
    std::atomic<bool> sent = false;
    std::optional<bool> completedOnMain;
    std::thread caller([&] {
        client.send<EcammResponse::GetSceneList>(EcammCommand::getSceneList(),
                                                 [&](const auto&) { completedOnMain = MainQueue::isCurrent(); });
        sent = true;
    });
    // The main thread is blocked here and runs no events, so send() must return without waiting
    // for it; otherwise the two threads would wait for each other forever. The completion can run
    // only once the loop below spins.
    caller.join();
    ASSERT_TRUE(sent);
    ASSERT_TRUE(spinUntil([&] { return completedOnMain.has_value(); }));
    EXPECT_TRUE(*completedOnMain);
}

TEST(EcammClientDiscoveryTest, BaseURLOfAResolvedService)
{
    struct Case {
        const char* address;
        quint16 port;
        const char* url;
    };
    // The port is always written out, even 80. In an IPv6 address with an interface, the percent
    // sign is itself encoded as %25, so "%2" becomes "%252" inside the brackets.
    const Case cases[] = {
        {"192.168.1.20", 51234, "http://192.168.1.20:51234"},
        {"127.0.0.1", 80, "http://127.0.0.1:80"},
        // An IPv6 endpoint is reached where it was found, in brackets.
        {"fe80::1c2b:3aff:fe4d:5e6f", 51234, "http://[fe80::1c2b:3aff:fe4d:5e6f]:51234"},
        {"2001:db8::5", 51234, "http://[2001:db8::5]:51234"},
        {"fe80::1%2", 51234, "http://[fe80::1%252]:51234"},   // link-local, with its interface
        {"::1", 9000, "http://[::1]:9000"},
    };
    for (const Case& c : cases) {
        ServiceEndpoint endpoint;
        endpoint.name = QStringLiteral("Ecamm Live");
        endpoint.address = QHostAddress(QString::fromLatin1(c.address));
        endpoint.port = c.port;
        EXPECT_EQ(EcammClient::baseURL(endpoint).toString(), QLatin1String(c.url)) << c.address;
    }
}

TEST_F(EcammClientTest, AServiceFoundAtAnAddressOfEitherFamilyIsReachedThere)
{
    for (const QHostAddress& address : {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)}) {
        SCOPED_TRACE(address.toString().toStdString());
        LoopbackHttpPeer service(ecammLive, address);
        // The machines the tests run on have the IPv6 loopback as well as the IPv4 one.
        ASSERT_TRUE(service.isListening()) << "cannot listen on " << address.toString().toStdString();
        ServiceEndpoint endpoint;
        endpoint.name = QStringLiteral("Ecamm Live");
        endpoint.address = address;
        endpoint.port = service.port();
        // Emptied in each round so that the two scenes counted below must come from this service
        // and not from the previous address.
        client.scenes = std::vector<EcammResponse::Scene>{};
        client.connectionBecameReady(EcammClient::baseURL(endpoint));
        waitForReplies();
        EXPECT_EQ(service.requests().size(), 2);   // getInfo and getSceneList
        EXPECT_EQ(client.scenes->size(), 2u);
    }
}

TEST_F(EcammClientTest, AnUndecodableReplyIsLoggedAsAShortEscapedExcerpt)
{
    connect();
    // A large error page whose text would forge log lines and drive the terminal.
    const QByteArray page = "<html>\n\x1b[2JGetInfo results:  forged\r\n" + QByteArray(3 * 1024 * 1024, 'x') + "</html>";
    peer.setHandler([&page](const auto&) { return LoopbackHttpPeer::Response::json(page, 500); });
    LogCapture log;
    client.send<EcammResponse::GetSceneList>(EcammCommand::getSceneList());
    waitForReplies();
    ASSERT_EQ(log.lines().size(), 2) << log.lines().join(u'\n').left(400).toStdString();
    // The excerpt takes 200 characters of the body, counted before escaping. The page has 37
    // characters ahead of the filler, so 163 x's follow, then an ellipsis for the cut. Escapes may
    // therefore make the logged text longer than 200.
    const QString expected = QStringLiteral("response was <html>\\n\\x1B[2JGetInfo results:  forged\\r\\n") +
                             QString(200 - 37, u'x') + QChar(0x2026);
    EXPECT_EQ(log.lines()[1], expected);
    // Goes over both lines, so the decoding error may not carry raw control characters from the
    // body either.
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(u'\n'));
        EXPECT_FALSE(line.contains(QChar(0x1b)));
    }
}

TEST(EcammClientDiscoveryTest, WithoutADiscoveryDaemonTheClientStillWorks)
{
    // No avahi-daemon runs under the tests; the search says so and the client goes on.
    QTemporaryDir dir;
    Defaults store(dir.filePath(QStringLiteral("defaults.json")));
    LogCapture log;
    EcammClient client(true, store);
    // Gives the search a chance to report that it found no daemon. The client still counts as
    // discovering afterwards and has no base URL.
    spinEvents();
    EXPECT_TRUE(client.isDiscovering());
    EXPECT_FALSE(client.baseURL().has_value());
    LoopbackHttpPeer peer(ecammLive);
    client.connectionBecameReady(peer.url());
    // The count alone would also be zero if both requests had failed; a non-empty scene list shows
    // that a reply was decoded.
    ASSERT_TRUE(spinUntil([&client] { return client.requestsInFlight() == 0 && !client.scenes->empty(); }));
}

} // namespace
} // namespace vantle::test
