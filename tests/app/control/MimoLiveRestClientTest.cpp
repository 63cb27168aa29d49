/*
 * Drives the client over real HTTP against a MimoLivePeer on loopback. The fixture points the
 * settings at the peer's port, and the client reads host and port from them through callbacks.
 * Requests finish asynchronously, so each test spins until the peer has seen the expected requests
 * and none is in flight, or until a callback has delivered its result. Both ends are then
 * compared: the requests the peer recorded, and the documents, outcomes and log lines on the
 * client's side.
 */
#include "app/control/MimoLiveRestClient.h"
#include "tests/app/control/MimoLivePeer.h"
#include "tests/support/TemporarySettings.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

using ApiError = MimoLive::ApiError;

// TemporarySettings is a base rather than a member, so it is constructed before the peer and the
// client and destroyed after them.
class MimoLiveRestClientTest : public ::testing::Test, protected TemporarySettings {
protected:
    // The body runs after the members are built, so the peer already has its port. The client
    // exists by then too, which works because it asks for the port later.
    MimoLiveRestClientTest()
    {
        settings.mimoLiveHost.set(QStringLiteral("127.0.0.1"));
        settings.mimoLivePort.set(mimoLive.http.port());
        mimoLive.documents = {
            {QStringLiteral("d1"), QStringLiteral("Show"),
             {{QStringLiteral("l1"), QStringLiteral("Opening"), true}, {QStringLiteral("l2"), QStringLiteral("Guest"), false}}},
            {QStringLiteral("d2"), QStringLiteral("Backup"), {}}};
    }

    // Waits for a recall's outcome.
    MimoLiveRestClient::Outcome<MimoLive::Document::LayerSet> recall(const QString& document, const QString& layerSet)
    {
        // Stays empty until the callback runs, which separates "no answer yet" from every real
        // outcome, errors included.
        std::optional<MimoLiveRestClient::Outcome<MimoLive::Document::LayerSet>> outcome;
        client.requestRecall({document, layerSet}, [&](auto result) { outcome = std::move(result); });
        EXPECT_TRUE(spinUntil([&] { return outcome.has_value(); }, 10000));
        // After a timeout the caller still gets a value to describe. A test that expects "unknown"
        // cannot pass by that route, because the failed EXPECT_TRUE above has already been
        // recorded.
        return outcome.value_or(ApiError::of(ApiError::Kind::unknown));
    }

    // Turns either side of the outcome into one text, so that a table can hold the expected
    // result. A parsing error is reduced to its kind, leaving its detailed text out of the
    // comparison.
    static QString describe(const MimoLiveRestClient::Outcome<MimoLive::Document::LayerSet>& outcome)
    {
        if (const auto* error = std::get_if<ApiError>(&outcome)) {
            return error->kind == ApiError::Kind::parsingError ? QStringLiteral("parsingError") : error->text();
        }
        return QStringLiteral("recalled ") + std::get<MimoLive::Document::LayerSet>(outcome).id;
    }

    MimoLivePeer mimoLive;
    LogCapture log;
    // The callbacks fetch the settings when called instead of holding copies, so a test can change
    // host or port after construction. As the last member, the client is destroyed first, while
    // the peer and the log still exist.
    MimoLiveRestClient client{{[this] { return settings.mimoLiveHost.get(); }, [this] { return settings.mimoLivePort.get(); }}};
};

TEST_F(MimoLiveRestClientTest, RefreshPublishesTheDocumentsAndThenEachOnesLayerSets)
{
    client.refresh();
    // Three requests are the document list plus one layer-set request for each of the two
    // documents. The count alone is not enough: the peer can have seen a request whose reply the
    // client has not yet handled.
    ASSERT_TRUE(spinUntil([&] { return mimoLive.http.requests().size() == 3 && client.requestsInFlight() == 0; }, 10000));

    const auto& requests = mimoLive.http.requests();
    EXPECT_EQ(requests[0].target, "/api/v1/documents");
    EXPECT_EQ(requests[1].target, "/api/v1/documents/d1/layer-sets");
    EXPECT_EQ(requests[2].target, "/api/v1/documents/d2/layer-sets");
    for (const auto& request : requests) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_TRUE(request.header("Authorization").isEmpty());
    }
    EXPECT_TRUE(log.contains(QStringLiteral("Requesting http://127.0.0.1:%1/api/v1/documents").arg(mimoLive.http.port())));

    ASSERT_EQ(client.documents->size(), 2u);
    const auto& show = *client.documents->front();
    EXPECT_EQ(show.id, QStringLiteral("d1"));
    EXPECT_EQ(show.attributes.name, QStringLiteral("Show"));
    // The relationship names the layer sets without their attributes; the layer-set
    // request brings those.
    ASSERT_EQ(show.relationships.layerSets.size(), 2u);
    EXPECT_FALSE(show.relationships.layerSets[0].attributes.has_value());
    ASSERT_EQ(show.layerSets->size(), 2u);
    EXPECT_EQ(show.layerSets.get()[0].attributes, (MimoLive::Document::LayerSet::Attributes{"Opening", true}));
    EXPECT_EQ(show.layerSets.get()[1].attributes, (MimoLive::Document::LayerSet::Attributes{"Guest", false}));
}

TEST_F(MimoLiveRestClientTest, AFailedLayerSetRequestSkipsThatDocumentAndAFailedRefreshKeepsTheList)
{
    // d1's layer sets fail; d2's still come.
    mimoLive.documents[1].layerSets = {{QStringLiteral("b1"), QStringLiteral("Fallback"), true}};
    // Only d1's layer-set path is overridden; everything else goes to the peer's normal answer(),
    // so the list and d2 still succeed.
    mimoLive.http.setHandler([&](const LoopbackHttpPeer::Request& request) {
        if (request.path == QLatin1String("/api/v1/documents/d1/layer-sets")) return LoopbackHttpPeer::Response::json("oops", 500);
        return mimoLive.answer(request);
    });
    client.refresh();
    ASSERT_TRUE(spinUntil([&] { return mimoLive.http.requests().size() == 3 && client.requestsInFlight() == 0; }, 10000));
    ASSERT_EQ(client.documents->size(), 2u);
    // The document stays in the list, just without layer sets.
    EXPECT_TRUE(client.documents->front()->layerSets->empty());
    EXPECT_EQ(client.documents->back()->layerSets->size(), 1u);
    EXPECT_TRUE(log.contains(QStringLiteral("serverError(500)")));

    const auto kept = client.documents.get();
    // The status is 200 and the body is valid JSON, but it is an array without "data", so the
    // refresh fails on content and not on transport.
    mimoLive.http.setHandler([](const LoopbackHttpPeer::Request&) { return LoopbackHttpPeer::Response::json("[]", 200); });
    client.refresh();
    // Four is the three earlier requests plus the failed list; no layer-set requests follow it.
    ASSERT_TRUE(spinUntil([&] { return mimoLive.http.requests().size() == 4 && client.requestsInFlight() == 0; }, 10000));
    EXPECT_EQ(client.documents.get(), kept);
    EXPECT_TRUE(log.contains(QStringLiteral("mimoLive error")));
}

TEST_F(MimoLiveRestClientTest, RecallOutcomesFollowTheStatusAndTheBody)
{
    EXPECT_EQ(describe(recall(QStringLiteral("d1"), QStringLiteral("l2"))), QStringLiteral("recalled l2"));
    EXPECT_EQ(mimoLive.http.requests().back().target, "/api/v1/documents/d1/layer-sets/l2/recall");
    EXPECT_TRUE(mimoLive.documents[0].layerSets[1].active);

    struct Case {
        LoopbackHttpPeer::Response answer;
        const char* outcome;
    };
    // An error status decides the outcome whatever the body holds: "{}" with 500 gives
    // serverError(500). With a success status the body has to decode, so 204 with nothing in it is
    // a parsing error. Attributes may be missing as a whole but not in part, and a single "data"
    // level is one too few.
    const Case cases[] = {
        {LoopbackHttpPeer::Response::json("", 204), "parsingError"},
        {LoopbackHttpPeer::Response::json(R"({"errors":[]})", 404), "serverError(404)"},
        {LoopbackHttpPeer::Response::json("{}", 401), "unauthorized"},
        {LoopbackHttpPeer::Response::json("{}", 500), "serverError(500)"},
        // A layer set whose attributes lack "active" fails the whole reply.
        {LoopbackHttpPeer::Response::json(R"({"data":{"data":{"id":"l2","attributes":{"name":"Guest"}}}})"), "parsingError"},
        {LoopbackHttpPeer::Response::json(R"({"data":{"data":{"id":"l2"}}})"), "recalled l2"},
        {LoopbackHttpPeer::Response::json(R"({"data":{"id":"l2"}})"), "parsingError"},
        {{200, {}, "text/plain", true}, "unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        // The same recall is sent every time, so only the reply can account for a different
        // outcome.
        mimoLive.http.setHandler([&](const LoopbackHttpPeer::Request&) { return c.answer; });
        EXPECT_EQ(describe(recall(QStringLiteral("d1"), QStringLiteral("l2"))), QString::fromLatin1(c.outcome));
    }
}

TEST_F(MimoLiveRestClientTest, IdsAreEncodedIntoOneSegmentEachOrMakeNoRequest)
{
    mimoLive.documents.push_back({QStringLiteral("doc 1+é"), QStringLiteral("Spaced"), {{QStringLiteral("set:1"), QStringLiteral("S"), false}}});
    EXPECT_EQ(describe(recall(QStringLiteral("doc 1+é"), QStringLiteral("set:1"))), QStringLiteral("recalled set:1"));
    // The target is the raw path: the space becomes %20, the plus %2B, é its two UTF-8 bytes
    // %C3%A9 and the colon %3A. That the peer still found the layer set shows its path is matched
    // decoded.
    EXPECT_EQ(mimoLive.http.requests().back().target, "/api/v1/documents/doc%201%2B%C3%A9/layer-sets/set%3A1/recall");

    // "unknown" is also what a failed connection gives, so the unchanged request count at the end
    // is what proves that nothing was sent.
    const size_t sent = mimoLive.http.requests().size();
    // Each of these would alter the path if pasted in: a slash adds a segment, "?" and "#" end the
    // path, ".." climbs up a level, and an empty id leaves an empty segment. Each is tried as the
    // document and as the layer set.
    for (const char* id : {"../documents", "a/b", "a?b", "a#b", "..", ""}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(describe(recall(QString::fromUtf8(id), QStringLiteral("l1"))), QStringLiteral("unknown"));
        EXPECT_EQ(describe(recall(QStringLiteral("d1"), QString::fromUtf8(id))), QStringLiteral("unknown"));
    }
    settings.mimoLiveHost.set(QStringLiteral("bad host/with?parts"));
    EXPECT_EQ(describe(recall(QStringLiteral("d1"), QStringLiteral("l1"))), QStringLiteral("unknown"));
    EXPECT_EQ(mimoLive.http.requests().size(), sent);
}

TEST_F(MimoLiveRestClientTest, NobodyListeningEndsInUnknownAndTheSeamReportsFailure)
{
    // Binding to port 0 gets a free port from the system. The probe closes at the end of its
    // scope, leaving a port number with no listener for the recall below.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    settings.mimoLivePort.set(closedPort);
    EXPECT_EQ(describe(recall(QStringLiteral("d1"), QStringLiteral("l1"))), QStringLiteral("unknown"));

    settings.mimoLivePort.set(mimoLive.http.port());
    std::optional<bool> succeeded;
    MimoLiveClient& seam = client;
    // d2 exists but has no layer sets, so the peer answers 404. Through the MimoLiveClient
    // interface the detailed error shrinks to false.
    seam.request(MimoLiveClient::RecallLayerSet{QStringLiteral("d2"), QStringLiteral("none")}, [&](bool ok) { succeeded = ok; });
    ASSERT_TRUE(spinUntil([&] { return succeeded.has_value(); }, 10000));
    EXPECT_FALSE(*succeeded);
}

} // namespace
} // namespace vantle::test
