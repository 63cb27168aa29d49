// The drawing-app panel against a drawing app on a loopback socket: what it shows as the
// link comes up, and that its rows reach the app through the program's URL handler.
#include "app/dashboard/DraftoraControlPanel.h"
#include "app/dashboard/URLCommandRow.h"
#include "app/dashboard/URLWithIntCommandRow.h"

#include "app/control/TriggerFiring.h"
#include "app/link/CompanionApprovals.h"
#include "app/link/ConnectionStatus.h"
#include "app/link/DraftoraClientImpl.h"
#include "app/shell/UrlCommandHandler.h"
#include "platform/core/Defaults.h"
#include "tests/app/link/DrawingPeer.h"
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::spinUntil;

// Joins a real client to a drawing app played by the test over loopback. Tests call connect()
// first, then receiveFirstControlMessage(), since the panel stays empty until both have happened.
class DraftoraControlPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ConnectionStatus::shared().reset();
        auto browser = std::make_unique<test::LoopbackBrowser>();
        // The client takes ownership of the browser through its options. This raw pointer is kept
        // so that connect() can announce the peer, and it is good until the client is reset.
        browser_ = browser.get();
        DraftoraClientImpl::Options options;
        options.browser = std::move(browser);
        // The app the peer plays is one the user let in before.
        approvals.approve({CompanionApprovals::Kind::drawingApp, QStringLiteral("Studio iPad")});
        // Passed by address, so the fixture's approvals must outlive the client. The approval was
        // given before the client exists, so the link can come up with nobody there to grant it.
        options.approvals = &approvals;
        options.hostName = QStringLiteral("Studio");
        client = std::make_unique<DraftoraClientImpl>(std::move(options));
        DraftoraClient::install(client.get());
        // As the running program does: a row's URL goes to the URL commands.
        TriggerFiring::setAppURLHandler(
            [](const QUrl& url) { UrlCommandHandler::handleOpenURLs({url.toString(QUrl::FullyEncoded)}); });
    }
    void TearDown() override
    {
        // The URL handler and the installed client pointer are taken back before the client is
        // destroyed, so nothing global is left pointing at it. The shared status is reset last,
        // when no client is there to change it.
        TriggerFiring::setAppURLHandler({});
        DraftoraClient::install(nullptr);
        client.reset();
        ConnectionStatus::shared().reset();
    }
    // Announces the peer's address and waits for both ends: the peer must have received its first
    // frame and the program must show a connection. The two happen at different moments, so one
    // does not stand for the other.
    void connect()
    {
        browser_->list({peer.endpoint()});
        ASSERT_TRUE(spinUntil([&] { return !peer.of(VideoMessageType::invalid).empty(); }));
        ASSERT_TRUE(spinUntil([] { return ConnectionStatus::shared().connection() != nullptr; }));
    }
    // Needs a connection. The flag is set when the message arrives, not when the peer sends it,
    // hence the wait.
    void receiveFirstControlMessage()
    {
        peer.sendCommand(CrossDeviceCommandType::requestSourcesList);
        ASSERT_TRUE(spinUntil([&] { return client->hasReceivedControlMessage.get(); }));
    }
    // The commands the app received, as their command names.
    QStringList receivedCommands() const
    {
        QStringList names;
        // Control frames that do not decode as a drawing-app command are left out, so this list
        // can be shorter than the peer's list of control frames.
        for (const auto& frame : peer.of(VideoMessageType::control))
            if (const auto message = BasicControlMessage::decode<DraftoraControlMessage>(frame.body))
                names << rawValue(*message->commandAs<DraftoraControlMessage>());
        return names;
    }

    // The order of these members matters: the defaults file lies in the folder, and the approvals
    // are kept in those defaults. Each is built from the one above it and destroyed before it.
    QTemporaryDir folder;
    Defaults defaults{folder.filePath(QStringLiteral("defaults.json"))};
    CompanionApprovals approvals{defaults};
    test::DrawingPeer peer;
    test::LoopbackBrowser* browser_ = nullptr;
    std::unique_ptr<DraftoraClientImpl> client;
};

TEST_F(DraftoraControlPanelTest, ShowsNothingUntilTheConnectedAppHasSentAControlMessage)
{
    // Inside a popover-like host, as the drawing-app button places it.
    QWidget host;
    // The panel is a child of the host and is deleted with it, so the reference below needs no
    // delete of its own.
    auto* column = new QVBoxLayout(&host);
    auto& panel = *new DraftoraControlPanel(client.get(), ConnectionStatus::shared(), &host);
    column->addWidget(&panel);
    host.show();
    EXPECT_FALSE(panel.showsCommands());
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(panel.findChildren<URLCommandRow*>().size(), 0);

    connect();
    EXPECT_FALSE(panel.showsCommands());   // connected, but nothing heard yet
    // The row does not exist yet, as opposed to being there but hidden.
    EXPECT_EQ(panel.findChild<URLCommandRow*>(QStringLiteral("Unload Media")), nullptr);

    receiveFirstControlMessage();
    ASSERT_TRUE(panel.showsCommands());
    EXPECT_TRUE(panel.isVisible());

    // The rows in declaration order, numbered ones included, then "Unload Media".
    QStringList paths;
    // Looking for the base type also finds the numbered rows, and children come back in the order
    // they were added. That is why one list can check both the set of rows and their order.
    for (URLCommandRow* row : panel.commandRows()->findChildren<URLCommandRow*>()) paths << row->url().value_or("");
    EXPECT_EQ(paths, (QStringList{"vantle://ipad-control/spacebar",
                                  "vantle://ipad-control/select-tool/1",
                                  "vantle://ipad-control/erase-tool",
                                  "vantle://ipad-control/lasso-tool",
                                  "vantle://ipad-control/laser-pointer",
                                  "vantle://ipad-control/toggle-live-titles",
                                  "vantle://ipad-control/select-language/1",
                                  "vantle://ipad-control/undo-drawing",
                                  "vantle://ipad-control/redo-drawing",
                                  "vantle://ipad-control/backward-one-frame",
                                  "vantle://ipad-control/toggle-playback",
                                  "vantle://ipad-control/forward-one-frame",
                                  "vantle://ipad-control/select-canvas/1",
                                  "vantle://ipad-video/none"}));
    // The three are the tool, language and canvas rows. Their number starts at 1, which is the
    // "/1" at the end of their URLs above.
    EXPECT_EQ(panel.findChildren<URLWithIntCommandRow*>().size(), 3);
    for (URLWithIntCommandRow* numbered : panel.findChildren<URLWithIntCommandRow*>()) EXPECT_EQ(numbered->number(), 1);
    EXPECT_EQ(panel.findChild<URLCommandRow*>(QStringLiteral("Undo Drawing"))->hint(), QStringLiteral("Ctrl+Alt+Z"));
    EXPECT_EQ(panel.selectedVideoRow(), nullptr);

    // The app going away empties the panel again.
    peer.vanish();
    // The lost link is noticed through the socket some time after the peer has gone, so the change
    // is waited for.
    ASSERT_TRUE(spinUntil([&] { return !panel.showsCommands(); }));
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(DraftoraControlPanelTest, RowsAndTheirKeysReachTheDrawingApp)
{
    connect();
    receiveFirstControlMessage();
    // Built after the first control message, unlike in the test above, so the panel has to take up
    // the present state when constructed and cannot count on seeing it change.
    DraftoraControlPanel panel(client.get(), ConnectionStatus::shared());
    panel.show();
    // Key shortcuts work in the active window. Showing and activating are requests to the window
    // system, so both are waited for before a key is sent.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    panel.activateWindow();
    ASSERT_TRUE(spinUntil([&] { return panel.isActiveWindow(); }));

    // The click travels from the row's URL through the app URL handler and the URL commands to the
    // installed client, and from there over the socket. Waiting after each action fixes the order
    // in which the commands arrive.
    QTest::mouseClick(panel.findChild<URLCommandRow*>(QStringLiteral("Select Erase Tool")), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return receivedCommands().size() == 1; }));
    // "Clear Drawing" keeps the bare x; "Unload Media" answers its own key, so both run.
    QTest::keyClick(&panel, Qt::Key_X);
    ASSERT_TRUE(spinUntil([&] { return receivedCommands().size() == 2; }));
    QTest::keyClick(&panel, Qt::Key_X, Qt::ShiftModifier);
    ASSERT_TRUE(spinUntil([&] { return peer.of(VideoMessageType::control).size() == 3; }));
    // Three frames have arrived but two names are listed. The bare x gave "spacebar", while
    // Shift+X sent a cross-device command, which receivedCommands() leaves out and which is
    // decoded on its own below.
    EXPECT_EQ(receivedCommands(), (QStringList{"erase-tool", "spacebar"}));
    const auto unload = BasicControlMessage::decode<CrossDeviceCommandType>(peer.of(VideoMessageType::control)[2].body);
    ASSERT_TRUE(unload);
    EXPECT_EQ(unload->commandAs<CrossDeviceCommandType>(), CrossDeviceCommandType::loadVideo);
    EXPECT_EQ(unload->stringArguments(), QStringList{"none"});
}

TEST_F(DraftoraControlPanelTest, TheSelectedVideoKeepsItsNameAndLoadsThroughAnEncodedPath)
{
    connect();
    receiveFirstControlMessage();
    DraftoraControlPanel panel(client.get(), ConnectionStatus::shared());
    // The name holds characters with a meaning in URLs. Left as they are, the # would begin a
    // fragment and the path would end after "My talk ".
    const QString name = QStringLiteral("My talk #2 (final)?.mov");
    peer.sendCommand(CrossDeviceCommandType::selectedVideo, QStringList{name});
    ASSERT_TRUE(spinUntil([&] { return panel.selectedVideoRow() != nullptr; }));
    URLCommandRow* row = panel.selectedVideoRow();
    EXPECT_EQ(row->objectName(), name);   // the title as reported
    // The spaces become %20, the # becomes %23 and the ? becomes %3F, while the parentheses may
    // stay.
    EXPECT_EQ(row->url(), QStringLiteral("vantle://ipad-video/My%20talk%20%232%20(final)%3F.mov"));
    // Strict mode refuses a malformed URL, where the default mode would quietly repair it.
    EXPECT_TRUE(QUrl(*row->url(), QUrl::StrictMode).isValid());
    EXPECT_NE(panel.findChild<QLabel*>(), nullptr);

    panel.show();
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return !peer.of(VideoMessageType::control).empty(); }));
    const auto load = BasicControlMessage::decode<CrossDeviceCommandType>(peer.of(VideoMessageType::control)[0].body);
    ASSERT_TRUE(load);
    EXPECT_EQ(load->commandAs<CrossDeviceCommandType>(), CrossDeviceCommandType::loadVideo);
    // The name arrives decoded, exactly as the app had reported it, so encoding and decoding
    // cancel out over the whole path.
    EXPECT_EQ(load->stringArguments(), QStringList{name});

    // A newer selection replaces the row; the command rows stay as they were.
    URLWithIntCommandRow* tools = panel.findChildren<URLWithIntCommandRow*>().front();
    // The 3 serves as a marker. Had the new selection rebuilt the command rows, a fresh row would
    // be back at 1.
    tools->choose(3);
    peer.sendCommand(CrossDeviceCommandType::selectedVideo, QStringList{QStringLiteral("b.mov")});
    // The video row is looked up on each pass because the old one is replaced. The null check
    // comes first, in case a pass finds no row.
    ASSERT_TRUE(spinUntil([&] { return panel.selectedVideoRow() && panel.selectedVideoRow()->objectName() == "b.mov"; }));
    EXPECT_EQ(tools->number(), 3);
}

} // namespace
} // namespace vantle
