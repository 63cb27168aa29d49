/*
 * Checks how requests reach the web service and how their answers come back: path, headers, body,
 * decoding, logging and cancelling, and which addresses are turned away before anything is sent.
 * The fixture's client gets its address and its token through callbacks, and the post() and get()
 * helpers wait for the answer and return it as a value. The StudioWebsiteURL tests need no peer:
 * they call static functions, or make requests that must already have failed when the call
 * returns.
 */
#include "app/services/StudioWebsiteClient.h"

#include "app/services/CardTextGeneration.h"
#include "app/services/MediaDownload.h"
#include "app/services/ScriptPrompt.h"
#include "app/services/StudioWebsite.h"
#include "platform/core/Log.h"
#include "tests/app/shell/LoopbackHttpPeer.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

using Peer = test::LoopbackHttpPeer;

// The client against a local service whose token comes from a stand-in credential store.
struct StudioWebsiteClientTest : ::testing::Test {
    Peer peer{[this](const Peer::Request&) { return answer; }};
    Peer::Response answer = Peer::Response::json("\"ok\"");
    QString token = QStringLiteral("t0ken");
    // The token is handed to a function instead of being returned, so a source could also answer
    // later. This one answers at once with the current token, which lets a test change it between
    // requests.
    StudioWebsiteClient client{{[this] { return peer.url().toString(); },
                                [this](std::function<void(QString)> done) { done(token); }}};

    // T is the type the answer is decoded as; the peer knows nothing of it. A timeout fails the
    // test here and still returns a failure, so the caller can read the result without checking
    // for an empty one.
    template <typename T>
    ServiceResult<T> post(const StudioWebsite::Endpoint& endpoint)
    {
        std::optional<ServiceResult<T>> result;
        client.post<T>(endpoint, [&](ServiceResult<T> r) { result = std::move(r); });
        EXPECT_TRUE(test::spinUntil([&] { return result.has_value(); }));
        return result.value_or(ServiceResult<T>::failure(QStringLiteral("no answer")));
    }
    // The counterpart of post() for GET. The two are kept apart because the HTTP method follows
    // from the client function called, and because only an unreadable GET answer is logged.
    template <typename T>
    ServiceResult<T> get(const StudioWebsite::Endpoint& endpoint)
    {
        std::optional<ServiceResult<T>> result;
        client.get<T>(endpoint, [&](ServiceResult<T> r) { result = std::move(r); });
        EXPECT_TRUE(test::spinUntil([&] { return result.has_value(); }));
        return result.value_or(ServiceResult<T>::failure(QStringLiteral("no answer")));
    }
};

TEST_F(StudioWebsiteClientTest, EveryOperationGoesToItsPathWithTheBearerTokenAndItsBody)
{
    // Only the id matters here, as it becomes the last part of the pack's path.
    VantlePack pack;
    pack.id = 42;
    // Made without a document, a selection or settings, so apart from the prompt its body shows
    // the default values: cardsWanted 0.0 and createGraphics false.
    CardTextGeneration generation;
    generation.prompt.set(QStringLiteral("three facts"));
    struct Case {
        StudioWebsite::Endpoint endpoint;
        QByteArray method;
        QString path;
        QByteArray body;
    };
    // An absent file name travels as null while an empty type travels as an empty string, and the
    // card generation sits under a key of its own. The GET rows expect no body.
    const Case cases[] = {
        {StudioWebsite::Endpoint::generateScript({QStringLiteral("kids"), QStringLiteral("space"), QStringLiteral("wonder"), 5}),
         "POST", "/app/generate_script",
         R"({"prompt":{"audience":"kids","brief":"space","outcome":"wonder","cardsWanted":5}})"},
        {StudioWebsite::Endpoint::generateCards(generation), "POST", "/app/generate_cards",
         R"({"generation":{"prompt":"three facts","cardsWanted":0.0,"createGraphics":false}})"},
        {StudioWebsite::Endpoint::generateImage(QStringLiteral("a cat"), std::nullopt, QString()), "POST",
         "/app/generate_image", R"({"prompt":"a cat","filename":null,"type":""})"},
        {StudioWebsite::Endpoint::gptSummary(QStringLiteral("# Talk")), "POST", "/app/summarize_script",
         R"({"markdown":"# Talk"})"},
        {StudioWebsite::Endpoint::pack(pack), "GET", "/app/packs/42", ""},
        {StudioWebsite::Endpoint::packsList(), "GET", "/app/packs", ""},
    };
    // The second round runs the same operations without a token: they are still sent, not refused.
    for (const QString& stored : {QStringLiteral("t0ken"), QString()}) {
        token = stored;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path.toStdString());
            if (c.method == "POST")
                post<QString>(c.endpoint);
            else
                get<QString>(c.endpoint);
            // The peer keeps the requests of both rounds, so the newest is the one to check;
            // last() needs a list that isn't empty.
            ASSERT_FALSE(peer.requests().isEmpty());
            const Peer::Request& sent = peer.requests().last();
            EXPECT_EQ(sent.method, c.method);
            EXPECT_EQ(sent.path, c.path);
            EXPECT_FALSE(sent.query.has_value());
            // With an empty token the expected text is "Bearer " with its trailing space, which
            // trimmed() removes to match what the peer reports.
            EXPECT_EQ(sent.header("Authorization"), ("Bearer " + stored.toUtf8()).trimmed());
            EXPECT_EQ(sent.header("Content-Type"), "application/json");
            // Both sides are parsed so that differences in spacing don't count. An empty body is
            // replaced by null because empty text is not valid JSON.
            EXPECT_EQ(Json::parse(sent.body.isEmpty() ? QByteArray("null") : sent.body),
                      Json::parse(c.body.isEmpty() ? QByteArray("null") : c.body));
        }
    }
}

TEST_F(StudioWebsiteClientTest, AnAbsentTokenIsSentAsTheBareWordBearer)
{
    token.clear();
    post<QString>(StudioWebsite::Endpoint::gptSummary(QStringLiteral("x")));
    ASSERT_EQ(peer.requests().size(), 1);
    // "Bearer " with nothing after it; the peer trims the header's trailing space.
    EXPECT_EQ(peer.requests()[0].header("Authorization"), "Bearer");
}

TEST_F(StudioWebsiteClientTest, AnswersAreReadAsTheirRecordOrFailWithAReason)
{
    struct Case {
        const char* name;
        Peer::Response response;
        std::optional<QString> text;   // the string answer, none for a failure
    };
    // Only a quoted JSON string with a success status counts as a text answer. Hello without
    // quotes is not JSON, and the last row's body would decode, so it is the status alone that
    // fails it.
    const Case cases[] = {
        {"a JSON string", Peer::Response::json("\"Hello\""), QStringLiteral("Hello")},
        {"plain text", Peer::Response::json("Hello"), std::nullopt},
        {"an object", Peer::Response::json("{\"text\":\"Hello\"}"), std::nullopt},
        {"nothing", Peer::Response::json(""), std::nullopt},
        {"an error page", {500, "<html>Oops</html>", "text/html"}, std::nullopt},
        {"a string with a failure status", Peer::Response::json("\"Hello\"", 500), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer = c.response;
        const auto result = post<QString>(StudioWebsite::Endpoint::gptSummary(QStringLiteral("x")));
        EXPECT_EQ(result.value, c.text);
        // The error text is empty exactly when there is a value, so a failure always brings a
        // reason.
        EXPECT_EQ(result.error.isEmpty(), c.text.has_value());
        EXPECT_FALSE(result.cancelled);
    }
    // The reason names the status and leaves out the page that came with it.
    answer = {500, "<html>Oops</html>", "text/html"};
    EXPECT_EQ(post<QString>(StudioWebsite::Endpoint::gptSummary(QStringLiteral("x"))).error,
              QStringLiteral("The web service answered with status 500."));
}

TEST_F(StudioWebsiteClientTest, AnUnreadableGetAnswerIsLoggedWithItsAddressAndNeverTheToken)
{
    QStringList lines;
    // The sink writes into the local list by reference and stays in place until it is replaced, so
    // it is cleared below before the list goes out of scope.
    setLogSink([&](const QString& line) { lines << line; });
    answer = {500, "<html>Oops</html>", "text/html"};
    // Unlike the fixture's usual token, so that the search through the logged lines looks for the
    // value really sent.
    token = QStringLiteral("s3cret-token");
    const auto result = get<std::vector<VantlePack>>(StudioWebsite::Endpoint::packsList());
    answer = Peer::Response::json("\"fine\"");
    post<QString>(StudioWebsite::Endpoint::gptSummary(QStringLiteral("x")));   // a POST logs nothing
    setLogSink({});
    EXPECT_FALSE(result.ok());
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    // The line is the full address, a fixed text and the body as it was received; the two spaces
    // after the colon belong to the format.
    EXPECT_EQ(lines[0], peer.url().toString() + QStringLiteral("/app/packs Received JSON:  <html>Oops</html>"));
    for (const QString& line : lines) EXPECT_FALSE(line.contains(token));
}

TEST_F(StudioWebsiteClientTest, PackAnswersDecodeInOrderAndAnObjectIsNotAList)
{
    const QByteArray one = R"({"id":1,"org":"o","slug":"a","title":"A","markdown":"m","status":"s","group":"g","files":[]})";
    // Carries a key the record does not know, which must be ignored and not fail the whole list.
    const QByteArray two =
        R"({"id":2,"org":"o","slug":"b","title":"B","markdown":"m","status":"s","group":"g","files":["https://cdn.example/x.png"],"extra":1})";
    answer = Peer::Response::json("[" + one + "," + two + "]");
    auto list = get<std::vector<VantlePack>>(StudioWebsite::Endpoint::packsList());
    ASSERT_TRUE(list.ok()) << list.error.toStdString();
    ASSERT_EQ(list.value->size(), 2u);
    EXPECT_EQ((*list.value)[0].id, 1);
    EXPECT_EQ((*list.value)[1].files, QList<QUrl>{QUrl(QStringLiteral("https://cdn.example/x.png"))});

    // The same record without the brackets around it: a lone pack must not be read as a list of
    // one.
    answer = Peer::Response::json(one);
    EXPECT_FALSE(get<std::vector<VantlePack>>(StudioWebsite::Endpoint::packsList()).ok());
    answer = Peer::Response::json(R"({"id":1,"org":"o","slug":"a","title":"A","markdown":"m","status":"s","group":"g"})");
    // The peer gives the same answer whatever the path, so the list endpoint will do here; the
    // type asked for decides how the answer is read.
    EXPECT_FALSE(get<VantlePack>(StudioWebsite::Endpoint::packsList()).ok()) << "a pack needs its files";
}

TEST_F(StudioWebsiteClientTest, ACancelledRequestEndsOnceAsCancelled)
{
    int calls = 0;
    ServiceResult<QString> result;
    // The callback counts its calls, since a result on its own could not show that it had been
    // delivered twice.
    auto request = client.post<QString>(StudioWebsite::Endpoint::gptSummary(QStringLiteral("x")),
                                        [&](ServiceResult<QString> r) {
                                            ++calls;
                                            result = std::move(r);
                                        });
    // Both calls come before the event loop has run again, so no answer can have been delivered
    // yet. The second must do nothing, as the callback is owed exactly one call.
    request->cancel();
    request->cancel();
    // A later request's round trip gives the first one every chance to answer as well.
    post<QString>(StudioWebsite::Endpoint::gptSummary(QStringLiteral("y")));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.ok());
}

TEST_F(StudioWebsiteClientTest, ADroppedConnectionAndABadAddressFailWithAReason)
{
    // The peer takes the request and closes the connection, so there is no status to report and
    // the reason has to come from elsewhere.
    answer.closeWithoutAnswer = true;
    const auto dropped = post<QString>(StudioWebsite::Endpoint::gptSummary(QStringLiteral("x")));
    EXPECT_FALSE(dropped.ok());
    EXPECT_FALSE(dropped.error.isEmpty());

    StudioWebsiteClient nowhere{{[] { return QStringLiteral("not a url"); }, {}}};
    std::optional<ServiceResult<QString>> result;
    // There is no wait after this call: the callback must have run by the time post() returns.
    nowhere.post<QString>(StudioWebsite::Endpoint::gptSummary(QStringLiteral("x")),
                          [&](ServiceResult<QString> r) { result = r; });
    ASSERT_TRUE(result.has_value()) << "fails before anything is sent";
    EXPECT_FALSE(result->ok());
    // A request that failed at once still yields a handle, and the failure does not mark it as
    // cancelled.
    EXPECT_FALSE(nowhere.post<QString>(StudioWebsite::Endpoint::packsList(), [](auto) {})->isCancelled());
}

// While the settings hold no address of a real service, a request fails at once and says
// so in words, rather than with the network's "host not found".
TEST(StudioWebsiteURL, AnExampleOrEmptyAddressIsNoServiceAndFailsBeforeSending)
{
    // The end of the host name decides, in any letter case and with or without a trailing slash. A
    // host that ends in "example" or "invalid" is no service, while one that merely contains the
    // word earlier in its name is. Blanks count as empty.
    const struct {
        const char* base;
        bool service;
    } cases[] = {
        {"https://oskavel.example", false},  {"https://api.Oskavel.EXAMPLE/", false}, {"http://example", false},
        {"https://svc.invalid", false},      {"", false},                             {"   ", false},
        {"http://127.0.0.1:8080", true},     {"https://studio.oskavel.com", true},    {"https://example.org", true},
        {"https://sample.examples.net", true},
    };
    for (const auto& c : cases) EXPECT_EQ(StudioWebsiteClient::namesAService(QString::fromUtf8(c.base)), c.service) << c.base;

    // The placeholder the settings start with is named as one; an empty address as unset.
    const struct {
        QString base;
        QString error;
    } failures[] = {
        {StudioWebsite::defaultBaseURL, StudioWebsiteClient::placeholderAddress(StudioWebsite::defaultBaseURL)},
        {QStringLiteral("  "), StudioWebsiteClient::notConfigured},
    };
    for (const auto& failure : failures) {
        StudioWebsiteClient unset{{[&] { return failure.base; }, {}}};
        std::optional<ServiceResult<QString>> result;
        unset.post<QString>(StudioWebsite::Endpoint::gptSummary(QStringLiteral("x")),
                            [&](ServiceResult<QString> r) { result = r; });
        ASSERT_TRUE(result.has_value()) << "fails before anything is sent";
        EXPECT_FALSE(result->ok());
        EXPECT_EQ(result->error, failure.error) << failure.base.toStdString();
    }
    // The loop above compares the message with the same function's result and would pass with any
    // text, so this checks that it really quotes the address.
    EXPECT_TRUE(StudioWebsiteClient::placeholderAddress(StudioWebsite::defaultBaseURL).contains(StudioWebsite::defaultBaseURL));
}

// The account token never crosses the network in the clear: plain http is refused, before
// the token is even asked for, unless the service runs on this computer.
TEST(StudioWebsiteURL, PlainHttpToAnotherComputerIsRefusedBeforeTheTokenIsRead)
{
    // Plain http is allowed only to loopback: the whole 127 range, the IPv6 loopback and localhost
    // in any letter case. The whole host has to match, so a longer name that starts with
    // "localhost" is refused, as are a local network address and the all-zero one. Other schemes
    // are refused even to loopback.
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://studio.oskavel.com/app", true}, {"http://127.0.0.1:8080/app", true}, {"http://127.9.0.3/app", true},
        {"http://[::1]:8080/app", true},          {"http://localhost/app", true},      {"http://LocalHost:9/app", true},
        {"http://studio.oskavel.com/app", false}, {"http://192.168.1.4/app", false},   {"http://[::2]/app", false},
        {"http://localhost.evil.org/app", false}, {"http://0.0.0.0/app", false},       {"ftp://127.0.0.1/app", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StudioWebsiteClient::keepsTrafficPrivate(QUrl(QString::fromUtf8(c.url))), c.allowed) << c.url;
    // Media files follow the same rule. The file lies at the very service given as second
    // argument, so belonging to the service does not make plain http to another computer
    // acceptable.
    for (const auto& c : cases)
        EXPECT_EQ(MediaDownload::isAllowed(QUrl(QString::fromUtf8(c.url) + QStringLiteral("/x.png")),
                                           QUrl(QString::fromUtf8(c.url))),
                  c.allowed)
            << c.url;

    bool tokenRead = false;
    StudioWebsiteClient plain{{[] { return QStringLiteral("http://studio.oskavel.com"); },
                               [&](std::function<void(QString)> done) {
                                   // The source would supply a token if asked, so the refusal
                                   // can't come from a missing one.
                                   tokenRead = true;
                                   done(QStringLiteral("t0ken"));
                               }}};
    // One flag covers both rounds: it stays false only if neither the POST nor the GET asked for
    // the token.
    for (const bool posting : {true, false}) {
        std::optional<ServiceResult<QString>> result;
        const auto done = [&](ServiceResult<QString> r) { result = r; };
        if (posting)
            plain.post<QString>(StudioWebsite::Endpoint::gptSummary(QStringLiteral("x")), done);
        else
            plain.get<QString>(StudioWebsite::Endpoint::packsList(), done);
        ASSERT_TRUE(result.has_value()) << "fails before anything is sent";
        EXPECT_FALSE(result->ok());
        // The exact message shows that the request was refused for its scheme and did not fail on
        // the network.
        EXPECT_EQ(result->error, StudioWebsiteClient::plainHttpRefused);
    }
    EXPECT_FALSE(tokenRead);
}

TEST(StudioWebsiteURL, PathsJoinTheOriginWithoutADoubledSlash)
{
    const auto endpoint = StudioWebsite::Endpoint::packsList();
    EXPECT_EQ(StudioWebsiteClient::url(QStringLiteral("https://svc.example"), endpoint)->toString(),
              QStringLiteral("https://svc.example/app/packs"));
    // The endpoint's path starts with a slash, so an origin that ends in one must lose it, or the
    // result would contain "//app/packs".
    EXPECT_EQ(StudioWebsiteClient::url(QStringLiteral("https://svc.example/"), endpoint)->toString(),
              QStringLiteral("https://svc.example/app/packs"));
    // A scheme that is not for the web and an empty origin give no value at all, so a caller has
    // to check before dereferencing as the lines above do.
    EXPECT_FALSE(StudioWebsiteClient::url(QStringLiteral("file:///etc"), endpoint).has_value());
    EXPECT_FALSE(StudioWebsiteClient::url(QString(), endpoint).has_value());
}

} // namespace
} // namespace vantle
