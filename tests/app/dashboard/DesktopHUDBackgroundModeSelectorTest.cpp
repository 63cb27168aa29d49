// The HUD's mode picker on the shared program feed state: its entries write the mode,
// its check marks follow the mode however it was set, and it is faint until hovered.
#include "app/dashboard/DesktopHUDBackgroundModeSelector.h"

#include "app/dashboard/MirroredView.h"
#include "app/dashboard/TeleprompterWindowContent.h"
#include "app/output/ProgramFeedState.h"
#include "app/output/views/CameraPreviewBackground.h"
#include "app/shell/HUDService.h"
#include "app/shell/views/DesktopHUD.h"
#include "platform/core/Defaults.h"

#include <QAction>
#include <QEnterEvent>
#include <QApplication>

#include <memory>

#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(DesktopHUDBackgroundModeSelectorTest, EntriesWriteTheModeAndFollowIt)
{
    ProgramFeedState& feed = ProgramFeedState::shared();
    DesktopHUDBackgroundModeSelector selector(feed);
    const auto virtualCamera = DesktopHUDMode::programFeed(QString::fromLatin1(DesktopHUDMode::kVirtualCamera));
    feed.setMode(virtualCamera);
    EXPECT_TRUE(selector.virtualCameraEntry()->isChecked());
    EXPECT_FALSE(selector.transparentWindowEntry()->isChecked());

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
    feed.setMode(virtualCamera);
}

TEST(DesktopHUDBackgroundModeSelectorTest, ItIsFaintUntilThePointerIsOverIt)
{
    DesktopHUDBackgroundModeSelector selector(ProgramFeedState::shared());
    selector.show();
    EXPECT_DOUBLE_EQ(selector.shownOpacity(), 0.2);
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
    CameraPreviewBackground background(feed);
    background.install();
    std::unique_ptr<MirroredView> content(
        static_cast<MirroredView*>(TeleprompterWindowContent::make(HUDService::shared(), Defaults::standard())));
    content->resize(800, 500);
    content->show();
    auto* hud = static_cast<DesktopHUD*>(content->content());
    auto* selector = hud->findChild<DesktopHUDBackgroundModeSelector*>();
    ASSERT_NE(selector, nullptr);
    // Each launch starts on the program feed.
    ASSERT_NE(hud->programTile(), nullptr);
    EXPECT_TRUE(hud->textBox()->isHidden());

    selector->transparentWindowEntry()->trigger();
    EXPECT_EQ(hud->programTile(), nullptr);
    EXPECT_FALSE(hud->textBox()->isHidden());
    selector->virtualCameraEntry()->trigger();
    EXPECT_NE(hud->programTile(), nullptr);
    EXPECT_TRUE(hud->textBox()->isHidden());
    background.uninstall();
}

} // namespace
} // namespace vantle
