// The Stream Deck keys in the running program's parts, met by the plug-in's own code: a
// key pressed on a faithful host hands its command URL to the program through the
// desktop's Open call on the session bus, the presentation changes without a window of
// the program coming forward, and the change comes back over the link for the keys.
#include "app/main/ProgramParts.h"

#include "app/control/ApplicationBus.h"
#include "app/control/StreamDeckLinkListener.h"
#include "app/shell/Presentation.h"
#include "app/shell/VideoSourcesState.h"
#include "app/shell/views/AppDelegate.h"
#include "app/shell/views/SceneWindow.h"
#include "streamdeck-plugin/CommandURLOpener.h"
#include "streamdeck-plugin/Plugin.h"
#include "streamdeck-plugin/StreamDeckConnection.h"
#include "streamdeck-plugin/TarquelleClient.h"
#include "tests/app/main/RunningProgram.h"
#include "tests/app/shell/SessionBusClient.h"
#include "tests/streamdeck-plugin/FakeStreamDeckHost.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

const QString prefix = QStringLiteral("oskavel.vantle.streamdeck.");

class ProgramStreamDeckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VANTLE_REQUIRE_READY(SessionBusClient::readiness());
        ASSERT_TRUE(program.app->appDelegate().publishOnSessionBus(QDBusConnection::sessionBus(), name));
    }
    void TearDown() override { QDBusConnection::sessionBus().unregisterService(name); }

    // Visible top-level windows, to see that none appears or comes forward.
    static QList<QWidget*> visibleWindows()
    {
        QList<QWidget*> visible;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible()) visible << widget;
        return visible;
    }

    // A name of this test's own, so that a running program is not disturbed.
    const QString name = QStringLiteral("oskavel.VantleKestrune.Test%1").arg(QCoreApplication::applicationPid());
    RunningProgram program;
    SessionBusClient desktop;   // the plug-in's own connection to the bus
};

TEST_F(ProgramStreamDeckTest, AKeyPressDrivesThePresentationThroughTheDesktopAndItsStateComesBack)
{
    auto* listener = dynamic_cast<StreamDeckLinkListener*>(&StreamDeckListener::shared());
    ASSERT_NE(listener, nullptr) << "the parts install the Stream Deck link";
    ASSERT_TRUE(listener->isListening());

    TarquelleClient link;
    link.connectToPort(listener->port());
    ASSERT_TRUE(spinUntil([&] { return link.videoSources().has_value(); }));
    QStringList names;
    for (const SourceSelection& source : VideoSourcesState::shared().videoSources.get()) names << source.displayName();
    EXPECT_EQ(*link.videoSources(), names);
    EXPECT_EQ(link.asideState(), 0.0f);

    const CommandURLOpener opener(desktop.connection(), name);
    FakeStreamDeckHost host;
    Plugin plugin(link, [&opener](const QString& url) { opener.open(url); },
                  [](const QString&) -> std::optional<QImage> { return std::nullopt; });
    StreamDeckConnection connection(host.port(), QStringLiteral("U"), QStringLiteral("registerPlugin"),
                                    QStringLiteral("{}"), plugin);
    plugin.setConnectionManager(&connection);
    connection.open();
    ASSERT_TRUE(host.waitForPlugin());

    DocumentWindow* front = program.openNewDocument(QStringLiteral("Welcome\n\nThank you"), true);
    ASSERT_NE(front, nullptr);
    front->activateWindow();
    spinEvents();
    const QList<QWidget*> windowsBefore = visibleWindows();
    QWidget* activeBefore = QApplication::activeWindow();

    for (const bool aside : {true, false}) {
        SCOPED_TRACE(aside);
        host.sendKey(QStringLiteral("keyDown"), prefix + QStringLiteral("aside"), QStringLiteral("K1"), {});
        ASSERT_TRUE(spinUntil([&] { return link.asideState() == (aside ? 1.0f : 0.0f); }));
        EXPECT_EQ(Presentation::shared().changeTriggeringLayout.get() == SceneLayout::aside3D, aside);
        EXPECT_EQ(visibleWindows(), windowsBefore);
        EXPECT_EQ(QApplication::activeWindow(), activeBefore);
    }
}

// What the desktop hands over: documents open in windows, "vantle" commands run, other
// schemes are left out; Activate shows the program; it has no actions to activate.
TEST_F(ProgramStreamDeckTest, TheDesktopsOpenAndActivateCallsReachTheProgram)
{
    const QString document = QFileInfo(fixturePath(QStringLiteral("shell/Three Cards.vantle"))).absoluteFilePath();
    LogCapture log;
    const QDBusMessage opened = desktop.call(
        name, ApplicationBus::objectPath, ApplicationBus::applicationInterface, QStringLiteral("Open"),
        {QStringList{QUrl::fromLocalFile(document).toString(), QStringLiteral("https://example.com/next"),
                     QStringLiteral("vantle://camera/Marker%20Cam")},
         QVariantMap()});
    EXPECT_EQ(opened.type(), QDBusMessage::ReplyMessage) << opened.errorMessage().toStdString();
    const auto windowOf = [&document] {
        for (DocumentWindow* window : DocumentController::shared().documentWindows())
            if (window->filePath() == QDir::cleanPath(document)) return window;
        return static_cast<DocumentWindow*>(nullptr);
    };
    ASSERT_TRUE(spinUntil([&] { return windowOf() != nullptr; }));
    EXPECT_TRUE(spinUntil([&] { return log.contains(QStringLiteral("Try to open Marker Cam nil")); }));
    EXPECT_FALSE(log.contains(QStringLiteral("example.com")));

    EXPECT_EQ(program.app->window(QStringLiteral("landing")), nullptr);
    const QDBusMessage activated = desktop.call(name, ApplicationBus::objectPath, ApplicationBus::applicationInterface,
                                                QStringLiteral("Activate"), {QVariantMap()});
    EXPECT_EQ(activated.type(), QDBusMessage::ReplyMessage) << activated.errorMessage().toStdString();
    EXPECT_TRUE(spinUntil([&] {
        SceneWindow* landing = program.app->window(QStringLiteral("landing"));
        return landing && landing->isVisible();
    }));
    const QDBusMessage action =
        desktop.call(name, ApplicationBus::objectPath, ApplicationBus::applicationInterface,
                     QStringLiteral("ActivateAction"), {QStringLiteral("quit"), QVariantList(), QVariantMap()});
    EXPECT_EQ(action.type(), QDBusMessage::ErrorMessage);

    if (DocumentWindow* window = windowOf()) window->close();
    if (SceneWindow* landing = program.app->window(QStringLiteral("landing"))) landing->close();
    spinEvents();
}

} // namespace
} // namespace vantle::test
