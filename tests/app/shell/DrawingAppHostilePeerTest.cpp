// The drawing-app link against drawing apps that do not behave, over 127.0.0.1 with the
// drawing peer of the link's tests: one that asks for the picture and then stops reading,
// one that announces a body longer than its kind allows, one that sends the longest
// bodies allowed, one that advertises a name no service can have. Whatever each does,
// the link costs bounded memory and the program goes on presenting: `vantle://next`
// still moves the presentation on, through the URL command handler.
#include "app/link/ApplicationServiceParameters.h"
#include "app/link/CompanionApprovals.h"
#include "app/link/ConnectionStatus.h"
#include "app/link/DraftoraClientImpl.h"
#include "app/link/VideoStreamMessage.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/LaunchOptions.h"
#include "app/shell/Presentation.h"
#include "app/shell/UrlCommandHandler.h"
#include "platform/core/Defaults.h"
#include "platform/net/NetworkConnection.h"
#include "tests/app/link/DrawingPeer.h"
#include "tests/support/TestSupport.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace vantle::test {
namespace {

constexpr qint64 backlogLimit = 256 * 1024;

// A picture that does not compress: every frame is as large as the bit rate lets it be.
PixelBufferRef noise(quint32 seed)
{
    PixelBufferRef frame = PixelBuffer::create({PixelFormat::BGRA, 1920, 1080});
    QRandomGenerator random(seed);
    for (int y = 0; y < frame->height(); ++y)
        random.fillRange(reinterpret_cast<quint32*>(frame->planeData(0) + y * frame->bytesPerRow(0)), frame->width());
    return frame;
}

class DrawingAppHostilePeerTest : public ::testing::Test {
public:
    void SetUp() override
    {
        LaunchOptions options;
        options.servicesEnabled = false;
        LaunchOptions::setCurrent(options);
        ConnectionStatus::shared().reset();
        Script::CardList cards;
        for (int i = 0; i < 6; ++i) cards.push_back(std::make_shared<Card>(QStringLiteral("Card %1").arg(i)));
        document = std::make_shared<TarquelleDoc>(std::make_shared<Script>(cards), TarquelleDoc::defaultConfiguration());
        Presentation::shared().latestDoc = nullptr;
        Presentation::shared().registerDocument(document);

        approvals.approve({CompanionApprovals::Kind::drawingApp, QStringLiteral("Studio iPad")});
        auto listing = std::make_unique<LoopbackBrowser>();
        browser = listing.get();
        DraftoraClientImpl::Options link;
        link.browser = std::move(listing);
        link.approvals = &approvals;
        link.hostName = QStringLiteral("Studio");
        // The program's bounds, made small enough to reach with a few frames.
        link.parameters = applicationServiceParameters();
        link.parameters.unsentLowWatermark = 4096;
        link.parameters.sendBacklogLimit = backlogLimit;
        link.parameters.sendBacklogGrace = std::chrono::seconds(5);
        client = std::make_unique<DraftoraClientImpl>(std::move(link));
        DraftoraClient::install(client.get());
    }
    void TearDown() override
    {
        DraftoraClient::install(nullptr);
        client.reset();
        Presentation::shared().finish();
        spinEvents();
        Presentation::shared().latestDoc = nullptr;
    }

    void connect(DrawingPeer& app)
    {
        browser->list({app.endpoint()});
        ASSERT_TRUE(spinUntil([&] { return !app.of(VideoMessageType::invalid).empty() && client->isApproved(); }));
    }
    bool said(const QString& text) const
    {
        for (const auto& entry : client->log.get())
            if (entry.text.contains(text)) return true;
        return false;
    }
    std::shared_ptr<NetworkConnection> connection() const { return ConnectionStatus::shared().connection(); }
    std::optional<QUuid> currentCard() const { return document->script()->currentCardId.get(); }
    // The presentation moves one card on, as the URL command moves it.
    void expectThePresentationGoesOn()
    {
        const auto cards = document->script()->cards();
        const auto index = [&] {
            const auto it = std::find_if(cards.begin(), cards.end(), [&](const auto& c) { return c->id() == currentCard(); });
            return it == cards.end() ? -1 : int(it - cards.begin());
        };
        const int before = index();
        UrlCommandHandler::handleOpenURLs({QStringLiteral("vantle://next")});
        EXPECT_TRUE(spinUntil([&] { return index() == before + 1; })) << "from card " << before;
    }

    QTemporaryDir folder;
    Defaults defaults{folder.filePath(QStringLiteral("defaults.json"))};
    CompanionApprovals approvals{defaults};
    std::shared_ptr<TarquelleDoc> document;
    LoopbackBrowser* browser = nullptr;
    std::unique_ptr<DraftoraClientImpl> client;
};

TEST_F(DrawingAppHostilePeerTest, AnAppThatStopsReadingLosesFramesKeepsCommandsAndIsLetGo)
{
    DrawingPeer app(4096);
    connect(app);
    expectThePresentationGoesOn();
    app.send(VideoMessageType::requestVideoStream, encodeVideoStreamMessage(VideoStreamMessage::preferH264));
    ASSERT_TRUE(spinUntil([&] { return client->sendDrawingReferenceFrame(noise(0)); }));
    app.stopReading();
    const std::shared_ptr<NetworkConnection> link = connection();
    ASSERT_NE(link, nullptr);

    // Frames go on being offered; past the bound they are left out, so that what waits
    // for the app never grows beyond it.
    qint64 largest = 0;
    quint32 seed = 1;
    const bool dropping = spinUntil(
        [&] {
            client->sendDrawingReferenceFrame(noise(seed++));
            largest = std::max(largest, link->backlogBytes());
            return link->droppedMessages() > 0;
        },
        60000);
    ASSERT_TRUE(dropping) << "backlog " << link->backlogBytes();
    EXPECT_LE(largest, backlogLimit);
    expectThePresentationGoesOn();

    // A caption still goes while frames do not: the app gets it once it reads again.
    client->sendBasicControlMessage(
        BasicControlMessage(CrossDeviceCommandType::teleprompterText, QStringList{QStringLiteral("still there")}));
    app.resumeReading();
    ASSERT_TRUE(spinUntil([&] {
        for (const FramedMessage& m : app.of(VideoMessageType::control))
            if (m.body.contains("still there")) return true;
        return false;
    }, 20000));

    // Stalled for good, the app is let go once it has not caught up for a while: the
    // client says why, and the app, reading again, finds the connection closed.
    app.stopReading();
    const bool letGo = spinUntil(
        [&] {
            client->sendDrawingReferenceFrame(noise(seed++));
            largest = std::max(largest, link->backlogBytes());
            return said(QStringLiteral("iPad connection failed: the peer did not catch up"));
        },
        60000);
    EXPECT_TRUE(letGo) << "backlog " << link->backlogBytes() << " dropped " << link->droppedMessages();
    EXPECT_LE(largest, backlogLimit);
    app.resumeReading();
    EXPECT_TRUE(spinUntil([&] { return app.disconnections == 1; }, 20000));
    expectThePresentationGoesOn();
}

// Commands are never left out, so a stalled app that only gets captions is let go once
// they would make four times the bound wait for it.
TEST_F(DrawingAppHostilePeerTest, CaptionsToAStalledAppAreBoundedToo)
{
    DrawingPeer app(4096);
    connect(app);
    app.stopReading();
    const std::shared_ptr<NetworkConnection> link = connection();
    ASSERT_NE(link, nullptr);
    const QString caption(100 * 1024, 'c');
    qint64 largest = 0;
    const bool letGo = spinUntil([&] {
        client->sendBasicControlMessage(BasicControlMessage(CrossDeviceCommandType::teleprompterText, QStringList{caption}));
        largest = std::max(largest, link->backlogBytes());
        return said(QStringLiteral("iPad connection failed: the peer stopped reading")) ||
               link->backlogBytes() > 4 * backlogLimit;
    });
    EXPECT_TRUE(letGo);
    EXPECT_LE(largest, 4 * backlogLimit);
    EXPECT_EQ(link->droppedMessages(), 0u);
    expectThePresentationGoesOn();
}

TEST_F(DrawingAppHostilePeerTest, OversizedBodiesAndNamesCostBoundedMemoryAndStopNothing)
{
    struct Case {
        const char* name;
        // Does its worst to the client; true when the client coped as it should.
        std::function<bool(DrawingAppHostilePeerTest&, DrawingPeer&)> attack;
    };
    const std::vector<Case> cases = {
        {"a control body announced at 2 GiB closes the link before any of it is kept",
         [](DrawingAppHostilePeerTest& t, DrawingPeer& app) {
             t.connect(app);
             app.sendRaw(QByteArray::fromHex("0900000000000080"));
             return spinUntil([&] { return app.disconnections == 1; });
         }},
        {"the longest lists and names a control body may carry are taken whole",
         [](DrawingAppHostilePeerTest& t, DrawingPeer& app) {
             t.connect(app);
             QStringList languages;
             for (int i = 0; i < 100000; ++i) languages << QStringLiteral("l%1").arg(i);
             app.sendCommand(CrossDeviceCommandType::liveTitlesLanguagesList, languages);
             app.sendCommand(CrossDeviceCommandType::selectedVideo, QStringList{QString(900 * 1024, 'v')});
             app.send(VideoMessageType::hevcParameterSet, QByteArray(64 * 1024, '['));
             return spinUntil([&] {
                 return t.client->liveTitlesLanguages.get().value_or(QStringList()).size() == 100000 &&
                        t.client->mostRecentVideoSelection.get().value_or(QString()).size() == 900 * 1024;
             }) && t.client->hasConnection();
         }},
        {"a service name no service can have is never connected nor asked about",
         [](DrawingAppHostilePeerTest& t, DrawingPeer& app) {
             DrawingPeer impostor;
             t.browser->list({impostor.endpoint(QString(100000, 'n')), app.endpoint()});
             // The one app that can be is the only one there is: it is taken.
             const bool taken = spinUntil([&] { return !app.of(VideoMessageType::invalid).empty(); });
             return taken && impostor.connections == 0 && t.approvals.waiting.get().isEmpty();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        DrawingPeer app;
        expectThePresentationGoesOn();
        EXPECT_TRUE(c.attack(*this, app));
        expectThePresentationGoesOn();
    }
}

} // namespace
} // namespace vantle::test
