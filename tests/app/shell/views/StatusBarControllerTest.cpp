#include "app/model/TarquelleDoc.h"
#include "app/shell/AppState.h"
#include "app/shell/Presentation.h"
#include "app/shell/views/RecordingControlsMaker.h"
#include "app/shell/views/ScriptNavigationBar.h"
#include "app/shell/views/StatusBarController.h"
#include "app/shell/views/StatusBarMenu.h"
#include "tests/app/shell/SessionBusClient.h"
#include "tests/recording-service/support/PrivateSessionBus.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/TestSupport.h"

#include <QDBusConnection>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

class StatusBarControllerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        AppState::shared().popoverVisible = false;
        Presentation::shared().latestDoc = nullptr;
        Presentation::shared().latestRegisteredDoc = nullptr;
    }

    // Whether a tray host is on the bus is the question these tests ask, and another test
    // program on a shared bus may hold the host's name while they run: each gets a bus of
    // its own. Before anything in the process has talked to the session bus.
    static void useOwnBus()
    {
        VANTLE_SKIP_IF_MISSING(test::missingPrograms({QStringLiteral("dbus-daemon")}));
        ASSERT_FALSE(PrivateSessionBus::address().isEmpty()) << "dbus-daemon did not start";
    }
};

TEST_F(StatusBarControllerTest, WithoutASystemTrayNothingIsShownAndThatIsSaidOnce)
{
    useOwnBus();
    if (HasFatalFailure() || IsSkipped()) return;
    LogCapture log;
    StatusBarController first(false, nullptr);
    StatusBarController second(false, nullptr);
    EXPECT_EQ(first.statusItem(), nullptr);
    EXPECT_EQ(first.popover(), nullptr);
    first.toggleMenu();   // a click that cannot happen changes nothing either
    EXPECT_FALSE(AppState::shared().popoverVisible.get());
    int lines = 0;
    for (const QString& line : log.lines())
        if (line.startsWith(QStringLiteral("StatusBarController: no system tray"))) ++lines;
    EXPECT_EQ(lines, 1);
    // The desktop the tests run on (offscreen) has no tray, so the plain constructor
    // takes the same way.
    EXPECT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    StatusBarController plain;
    EXPECT_EQ(plain.popover(), nullptr);
}

// A panel whose tray starts after the program still gets the item: the controller watches
// the bus for the tray host's name and makes the item when it comes.
TEST_F(StatusBarControllerTest, ATrayHostThatStartsLaterGetsTheItem)
{
    useOwnBus();
    if (HasFatalFailure() || IsSkipped()) return;
    VANTLE_REQUIRE_READY(SessionBusClient::readiness());
    bool hostUp = false;
    StatusBarController controller([&] { return hostUp; }, QDBusConnection::sessionBus(), nullptr);
    EXPECT_EQ(controller.popover(), nullptr);
    EXPECT_EQ(controller.statusItem(), nullptr);

    SessionBusClient host;
    hostUp = true;
    ASSERT_TRUE(host.connection().registerService(QString::fromLatin1(StatusBarController::trayHostService)))
        << host.connection().lastError().message().toStdString();
    ASSERT_TRUE(spinUntil([&] { return controller.popover() != nullptr; }));
    EXPECT_NE(controller.statusItem(), nullptr);
    controller.toggleMenu();
    EXPECT_TRUE(controller.isPopoverShown());
    controller.toggleMenu();
    host.connection().unregisterService(QString::fromLatin1(StatusBarController::trayHostService));
}

TEST_F(StatusBarControllerTest, ClickingOpensThenClosesThePopoverAndMirrorsItsState)
{
    StatusBarController controller(true, nullptr);
    ASSERT_NE(controller.popover(), nullptr);
    EXPECT_EQ(controller.popover()->size(), StatusBarController::popoverSize);
    EXPECT_TRUE(controller.popover()->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(controller.popover()->windowFlags() & Qt::WindowType_Mask, Qt::Popup);
    EXPECT_TRUE(controller.menuController()->isEmpty()) << "nothing is built while closed";

    std::vector<std::pair<bool, bool>> announced;   // (new value, popover shown then)
    QObject context;
    AppState::shared().popoverVisible.sink(&context, [&](const bool& visible) {
        announced.emplace_back(visible, controller.isPopoverShown());
    });

    const QRect item(600, 0, 28, 24);
    controller.toggleMenu(item);
    EXPECT_TRUE(controller.isPopoverShown());
    EXPECT_TRUE(AppState::shared().popoverVisible.get());
    EXPECT_FALSE(controller.menuController()->isEmpty());
    controller.toggleMenu(item);
    EXPECT_FALSE(controller.isPopoverShown());
    EXPECT_FALSE(AppState::shared().popoverVisible.get());
    // Set before the popover shows; cleared after it was closed.
    ASSERT_EQ(announced.size(), 2u);
    EXPECT_EQ(announced[0], std::make_pair(true, false));
    EXPECT_EQ(announced[1], std::make_pair(false, false));
    spinEvents();
    EXPECT_TRUE(controller.menuController()->isEmpty());
}

TEST_F(StatusBarControllerTest, AClickOutsideClosesItToo)
{
    StatusBarController controller(true, nullptr);
    controller.toggleMenu(QRect(10, 10, 28, 24));
    ASSERT_TRUE(controller.isPopoverShown());
    controller.popover()->hide();   // what a popup window does on a click elsewhere
    EXPECT_FALSE(AppState::shared().popoverVisible.get());
    controller.toggleMenu(QRect(10, 10, 28, 24));
    EXPECT_TRUE(controller.isPopoverShown()) << "and the next click opens it again";
}

TEST_F(StatusBarControllerTest, ThePopoverShowsTheNavigationBarOnlyWithADocument)
{
    // Program output's recording controls, as it installs them, asked for icons only.
    std::vector<RecordingControlsMaker::LabelStyle> asked;
    RecordingControlsMaker::install([&](RecordingControlsMaker::LabelStyle style, QWidget* parent) {
        asked.push_back(style);
        return new QWidget(parent);
    });
    StatusBarController controller(true, nullptr);
    controller.toggleMenu();
    EXPECT_EQ(controller.menuController()->navigationBar(), nullptr);
    EXPECT_NE(controller.menuController()->recordingControls(), nullptr);
    EXPECT_EQ(asked, std::vector{RecordingControlsMaker::LabelStyle::iconOnly});
    controller.toggleMenu();

    Presentation::shared().latestRegisteredDoc = TarquelleDoc::fromText(QStringLiteral("One\n\nTwo"));
    controller.toggleMenu();
    auto* bar = qobject_cast<ScriptNavigationBar*>(controller.menuController()->navigationBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->compact());
    EXPECT_NE(controller.menuController()->recordingControls(), nullptr);
    controller.toggleMenu();

    // Without program output there is nothing to record with, and no stand-in shows.
    RecordingControlsMaker::install({});
    controller.toggleMenu();
    EXPECT_NE(controller.menuController()->navigationBar(), nullptr);
    EXPECT_EQ(controller.menuController()->recordingControls(), nullptr);
}

TEST(StatusBarPopoverFrameTest, OpensBesideTheItemAndStaysOnTheScreen)
{
    const QRect screen(0, 0, 1280, 800);
    const QSize size = StatusBarController::popoverSize;
    struct Case {
        QRect item;
        QRect frame;
    };
    const Case cases[] = {
        {{600, 0, 28, 24}, {414, 24, 400, 480}},      // tray at the top: below the item
        {{600, 776, 28, 24}, {414, 296, 400, 480}},   // tray at the bottom: above it
        {{1250, 0, 28, 24}, {880, 24, 400, 480}},     // near the right edge: kept on screen
        {{0, 0, 28, 24}, {0, 24, 400, 480}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatusBarController::popoverFrame(c.item, size, screen), c.frame) << c.item.x() << "," << c.item.y();
}

} // namespace
} // namespace vantle::test
