// The teleprompter window as the running program opens it: from the View menu of a
// document window, with the program tile of the feed in it and program output's
// recording controls below; and those controls in the menu-bar item's popover.
#include "tests/app/shell/views/AppFixture.h"

#include "app/output/views/CameraPreview.h"
#include "app/output/views/CameraPreviewBackground.h"
#include "app/output/views/RecordingControls.h"
#include "app/shell/AppState.h"
#include "app/shell/Settings.h"
#include "app/shell/views/DesktopHUD.h"
#include "app/shell/views/StatusBarController.h"
#include "app/shell/views/StatusBarMenu.h"
#include "app/shell/views/TeleprompterWindow.h"
#include "app/shell/views/WindowState.h"
#include "tests/app/output/views/ProgramFeedParts.h"
#include "tests/support/MenuText.h"

#include <QMenuBar>
#include <QPushButton>

namespace vantle::test {
namespace {

class TeleprompterWindowTest : public AppFixture {
protected:
    void SetUp() override
    {
        Defaults::standard().remove(QStringLiteral("teleprompter-visible"));
        AppFixture::SetUp();
        // What the program installs at start-up.
        background_.install();
        output::RecordingControls::install();
        Settings::shared().allowRecording.set(true);
    }
    void TearDown() override
    {
        WindowState::shared().toggleTeleprompterWindow(false);
        AppState::shared().popoverVisible = false;
        Settings::shared().allowRecording.set(false);
        output::RecordingControls::uninstall();
        background_.uninstall();
        AppFixture::TearDown();
    }
    static TeleprompterWindow* teleprompterWindow()
    {
        auto* controller = WindowState::shared().teleprompterWindowController();
        return controller ? controller->window() : nullptr;
    }

    ProgramFeedParts parts_;
    CameraPreviewBackground background_{parts_.feed};
};

TEST_F(TeleprompterWindowTest, TheViewMenuOpensItWithTheProgramTileAndTheRecordingControls)
{
    DocumentWindow* window = openActive(document({QStringLiteral("Hello")}));
    QAction* show = findAction(menusOf(window->menuBar()), QStringLiteral("Show Teleprompter Window (HUD)"));
    ASSERT_NE(show, nullptr) << "the View menu offers the teleprompter window";
    EXPECT_EQ(show->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    EXPECT_FALSE(show->isChecked());

    QTest::keyClick(window, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    TeleprompterWindow* opened = teleprompterWindow();
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->isVisible());
    EXPECT_TRUE(show->isChecked());
    auto* hud = qobject_cast<DesktopHUD*>(opened->contentView());
    ASSERT_NE(hud, nullptr);
    // The feed starts in its program-feed mode: the teleprompter's own program tile.
    auto* tile = qobject_cast<CameraPreview*>(hud->programTile());
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->inTeleprompterWindow());
    auto* controls = qobject_cast<output::RecordingControls*>(hud->recordingControls());
    ASSERT_NE(controls, nullptr);
    EXPECT_TRUE(controls->isVisible());
    EXPECT_EQ(controls->recordButton()->text(), QStringLiteral("Record")) << "labelled in full here";

    // Chosen again, the item closes the window; the check mark follows.
    activate(window);
    show->trigger();
    EXPECT_EQ(teleprompterWindow(), nullptr);
    EXPECT_FALSE(show->isChecked());
    EXPECT_FALSE(WindowState::shared().teleprompterWindowVisible.get());

    // Opened some other way (as at launch), the item is checked and closes it.
    WindowState::shared().toggleTeleprompterWindow(true);
    EXPECT_TRUE(show->isChecked());
    show->trigger();
    EXPECT_EQ(teleprompterWindow(), nullptr);
}

TEST_F(TeleprompterWindowTest, ThePopoverShowsTheRecordingControlsAsIcons)
{
    StatusBarController controller(true, nullptr);
    controller.toggleMenu(QRect(600, 0, 28, 24));
    ASSERT_TRUE(controller.isPopoverShown());
    auto* controls = qobject_cast<output::RecordingControls*>(controller.menuController()->recordingControls());
    ASSERT_NE(controls, nullptr);
    QPushButton* record = controls->recordButton();
    EXPECT_EQ(record->toolTip(), QStringLiteral("Record"));
    // Icons only, unless the desktop's icon theme has no icon for the button.
    EXPECT_EQ(record->text(), record->icon().isNull() ? QStringLiteral("Record") : QString());

    // Without recording allowed the controls show nothing.
    Settings::shared().allowRecording.set(false);
    EXPECT_FALSE(controls->isVisible());
}

} // namespace
} // namespace vantle::test
