// The HUD's mode picker on the shared program feed state: its entries write the mode,
// its check marks follow the mode however it was set, and it is faint until hovered.
#include "app/dashboard/DesktopHUDBackgroundModeSelector.h"

#include "app/dashboard/MirroredView.h"
#include "app/dashboard/TeleprompterWindowContent.h"
#include "app/output/ProgramFeedState.h"
#include "app/output/views/CameraPreviewBackground.h"
#include "app/shell/HUDService.h"
#include "app/sources/ScreenCapture.h"
#include "app/shell/views/DesktopHUD.h"
#include "platform/core/Defaults.h"

#include <QAction>
#include <QEnterEvent>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// The selector is built before the first setMode(), so the check marks below show it listening to
// the feed and not merely reading the mode once when constructed.
TEST(DesktopHUDBackgroundModeSelectorTest, EntriesWriteTheModeAndFollowIt)
{
    ProgramFeedState& feed = ProgramFeedState::shared();
    DesktopHUDBackgroundModeSelector selector(feed);
    // A program feed mode carries the name of its source. The virtual camera is one such name, so
    // this mode and the "Browser: Slides" mode further down differ in the name alone.
    const auto virtualCamera = DesktopHUDMode::programFeed(QString::fromLatin1(DesktopHUDMode::kVirtualCamera));
    feed.setMode(virtualCamera);
    EXPECT_TRUE(selector.virtualCameraEntry()->isChecked());
    EXPECT_FALSE(selector.transparentWindowEntry()->isChecked());

    // trigger() runs the entry as a click would. The write to the feed, both check marks and the
    // selector's text are then read with no event loop in between, so the update has to be
    // synchronous.
    selector.transparentWindowEntry()->trigger();
    EXPECT_EQ(feed.mode.get(), DesktopHUDMode::transparentWindow());
    EXPECT_TRUE(selector.transparentWindowEntry()->isChecked());
    EXPECT_FALSE(selector.virtualCameraEntry()->isChecked());
    EXPECT_EQ(selector.text(), QStringLiteral("Transparent Window"));

    selector.virtualCameraEntry()->trigger();
    EXPECT_EQ(feed.mode.get(), virtualCamera);
    // A window source chosen elsewhere: neither entry is on.
    feed.setMode(DesktopHUDMode::programFeed(QStringLiteral("Browser: Slides")));
    EXPECT_FALSE(selector.virtualCameraEntry()->isChecked());
    EXPECT_FALSE(selector.transparentWindowEntry()->isChecked());
    // The feed is shared by the whole process and outlives this test, so the mode goes back to the
    // virtual camera for whatever runs next.
    feed.setMode(virtualCamera);
}

TEST(DesktopHUDBackgroundModeSelectorTest, ItIsFaintUntilThePointerIsOverIt)
{
    DesktopHUDBackgroundModeSelector selector(ProgramFeedState::shared());
    selector.show();
    EXPECT_DOUBLE_EQ(selector.shownOpacity(), 0.2);
    // The events are sent straight to the widget, so the result does not depend on where the real
    // pointer is. sendEvent() returns after delivery, which means the opacity has to reach its new
    // value at once, with no fade to wait for.
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QApplication::sendEvent(&selector, &enter);
    EXPECT_DOUBLE_EQ(selector.shownOpacity(), 1.0);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&selector, &leave);
    EXPECT_DOUBLE_EQ(selector.shownOpacity(), 0.2);
}

TEST(DesktopHUDBackgroundModeSelectorTest, ChoosingTheTransparentWindowSwapsTheFeedForTheTextBox)
{
    ProgramFeedState& feed = ProgramFeedState::shared();
    // Declared before the content, so the content is destroyed first and the background outlives
    // the HUD that was built while it was installed.
    CameraPreviewBackground background(feed);
    background.install();
    // make() hands over a widget that the unique_ptr then owns. The casts here and at content()
    // are unchecked, so they hold as long as the factory builds a MirroredView around a
    // DesktopHUD.
    std::unique_ptr<MirroredView> content(
        static_cast<MirroredView*>(TeleprompterWindowContent::make(HUDService::shared(), Defaults::standard())));
    content->resize(800, 500);
    content->show();
    auto* hud = static_cast<DesktopHUD*>(content->content());
    auto* selector = hud->findChild<DesktopHUDBackgroundModeSelector*>();
    ASSERT_NE(selector, nullptr);
    // Each launch starts on the program feed.
    ASSERT_NE(hud->programTile(), nullptr);
    // isHidden() asks about the text box itself. isVisible() would also be false if a parent were
    // not shown, which would prove nothing about the mode.
    EXPECT_TRUE(hud->textBox()->isHidden());

    selector->transparentWindowEntry()->trigger();
    // The tile is gone in this mode while the text box is merely hidden or shown. A pointer to the
    // tile must therefore be fetched again after a mode change and not kept across one.
    EXPECT_EQ(hud->programTile(), nullptr);
    EXPECT_FALSE(hud->textBox()->isHidden());
    selector->virtualCameraEntry()->trigger();
    EXPECT_NE(hud->programTile(), nullptr);
    EXPECT_TRUE(hud->textBox()->isHidden());
    background.uninstall();
}

TEST(DesktopHUDBackgroundModeSelectorTest, WindowEntriesFollowTheListAndFeedTheChosenWindow)
{
    // This test has a capture and a feed of its own, so the window list and the chosen source do
    // not reach the shared feed.
    ScreenCapture capture(false);
    ProgramFeedState feed(Defaults::standard(), capture);
    // Window streams that start at once, named as the window is listed.
    feed.setWindowStreamFactory([](const ShareableWindow& window, QString*) {
        // The display name joins application and title, so application "Browser" with title
        // "Slides" gives "Browser: Slides". The stream carries that same name, which lets the
        // expectations below compare the active source with an entry's text.
        return std::make_shared<ProgramFeedWindow>(ProgramFeedState::displayName(window), nullptr, [] {});
    });
    DesktopHUDBackgroundModeSelector selector(feed, capture);
    EXPECT_TRUE(selector.windowEntries().empty()) << "no entries before the first listing";

    const ShareableWindow slides{11, QStringLiteral("Slides"), ShareableWindow::Application{QStringLiteral("Browser"), QStringLiteral("org.example.browser")}};
    const ShareableWindow notes{12, QStringLiteral("notes.txt"), ShareableWindow::Application{QStringLiteral("Editor"), QStringLiteral("org.example.editor")}};
    // A name that differs only in case is another name.
    const ShareableWindow shouting{13, QStringLiteral("SLIDES"), ShareableWindow::Application{QStringLiteral("Browser"), QStringLiteral("org.example.browser")}};
    capture.allWindows = std::vector<ShareableWindow>{slides, notes, shouting};
    // Both helpers ask the selector for its entries on each call, since a new window list replaces
    // them and a kept QAction pointer could dangle.
    const auto texts = [&] {
        std::vector<QString> shown;
        for (QAction* entry : selector.windowEntries()) shown.push_back(entry->text());
        return shown;
    };
    const auto checked = [&] {
        std::vector<bool> on;
        for (QAction* entry : selector.windowEntries()) on.push_back(entry->isChecked());
        return on;
    };
    ASSERT_EQ(texts(), (std::vector<QString>{QStringLiteral("Browser: Slides"), QStringLiteral("Editor: notes.txt"),
                                             QStringLiteral("Browser: SLIDES")}));
    EXPECT_EQ(checked(), (std::vector<bool>{false, false, false}));

    // Turning an entry on feeds that window; its entry follows the active source.
    selector.windowEntries()[1]->trigger();
    // Choosing a window starts its stream asynchronously. The pending start is waited for first,
    // then QTRY_COMPARE runs the event loop until the source has become the active one.
    feed.waitForPendingStarts();
    QTRY_COMPARE(feed.activeSource.get().name(), QStringLiteral("Editor: notes.txt"));
    EXPECT_EQ(checked(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(selector.text(), QStringLiteral("Editor: notes.txt"));
    EXPECT_FALSE(selector.virtualCameraEntry()->isChecked());

    // Turning the checked entry off changes nothing.
    selector.windowEntries()[1]->trigger();
    EXPECT_EQ(feed.activeSource.get().name(), QStringLiteral("Editor: notes.txt"));
    EXPECT_EQ(checked(), (std::vector<bool>{false, true, false}));

    // The virtual camera: no window entry is on.
    selector.virtualCameraEntry()->trigger();
    EXPECT_EQ(checked(), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(selector.virtualCameraEntry()->isChecked());

    // A new list replaces the entries, in its order.
    capture.allWindows = std::vector<ShareableWindow>{notes};
    EXPECT_EQ(texts(), (std::vector<QString>{QStringLiteral("Editor: notes.txt")}));
    // One of the five is the window entry. Counting the menu's own actions shows that the old
    // entries left the menu as well as the windowEntries() list: had the two dropped windows
    // stayed, there would be seven.
    EXPECT_EQ(selector.menu()->actions().size(), 5);
}

} // namespace
} // namespace vantle
