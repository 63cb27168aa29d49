// The teleprompter items of the View menu, in a real menu bar: the window switch, and the
// options submenu's mirror switch, text-size items with their shortcuts (inactive while a
// shortcut is recorded) and the opacity slider, all on the shared stored settings.
#include "app/shell/views/DesktopHUDMenu.h"

#include "app/shell/HUDService.h"
#include "app/shell/KeyboardShortcutRecordingState.h"
#include "app/shell/views/WindowState.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "tests/support/MenuText.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// The items sit in a real, active window because shortcuts are delivered through it. They work on
// the settings and window state of the whole process, so each test starts from cleared keys and
// ends with both shared states put back.
class DesktopHUDMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.remove(QStringLiteral("desktopHUDFontSize"));
        store.remove(QStringLiteral("flipDesktopHUD"));
        // The View menu is new and empty, so whatever a test reads from it was put there by
        // addItems().
        items.addItems(window.menuBar()->addMenu(QStringLiteral("&View")));
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        // Key presses trigger shortcuts only in an active window; without this wait the key tests
        // could miss them.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override
    {
        // Reset here and not in the test, since a failed assertion may leave the flag set and the
        // text-size items disabled for later tests.
        KeyboardShortcutRecordingState::shared().isRecording = false;
        WindowState::shared().toggleTeleprompterWindow(false);
    }
    // SetUp removes the key, so the size reads as 18 until a first step stores a value.
    int fontSize() const { return int(store.intValue(QStringLiteral("desktopHUDFontSize"), 18)); }

    Defaults& store = Defaults::standard();
    QMainWindow window;
    // Declared after the window because it is built with the window's address; it is also
    // destroyed before it.
    DesktopHUDMenu items{&window};
};

// What the menu shows, top to bottom: "-" a divider, "[x]" a checkable item, "> " a
// submenu, "~" an item without a title (the slider).
QStringList readMenu(const QMenu* menu, const QString& indent = QString())
{
    QStringList lines;
    for (QAction* action : menu->actions()) {
        // The order of the checks matters: a divider has no text either and would read as "~" if
        // the empty text were tested first.
        QString line = action->isSeparator()           ? QStringLiteral("-")
                       : action->menu()                ? QStringLiteral("> ") + test::visibleText(action->text())
                       : action->text().isEmpty()      ? QStringLiteral("~")
                       : action->isCheckable()         ? QStringLiteral("[x] ") + test::visibleText(action->text())
                                                       : test::visibleText(action->text());
        lines << indent + line;
        // A submenu's lines follow its own title, two spaces deeper, as in "  [x] Mirror Text".
        if (action->menu()) lines << readMenu(action->menu(), indent + QStringLiteral("  "));
    }
    return lines;
}

TEST_F(DesktopHUDMenuTest, TheItemsFollowTheMenusOwnItemsInOrder)
{
    QMenu* view = test::menusOf(window.menuBar()).front();
    const QStringList expected{
        QStringLiteral("-"),
        QStringLiteral("[x] Show Teleprompter Window (HUD)"),
        QStringLiteral("> Teleprompter Options"),
        QStringLiteral("  [x] Mirror Text"),
        QStringLiteral("  Increase Text Size"),
        QStringLiteral("  Decrease Text Size"),
        QStringLiteral("  ~"),
    };
    EXPECT_EQ(readMenu(view), expected) << readMenu(view).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(items.opacitySlider()->minimum(), 0);
    EXPECT_GT(items.opacitySlider()->maximum(), 100) << "a continuous slider, not a few steps";
}

TEST_F(DesktopHUDMenuTest, TheWindowItemTogglesTheTeleprompterWindowAndFollowsItsState)
{
    WindowState& state = WindowState::shared();
    QAction* item = items.showTeleprompterWindow();
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    item->trigger();
    EXPECT_NE(state.teleprompterWindowController(), nullptr);
    EXPECT_TRUE(item->isChecked());
    item->trigger();
    EXPECT_EQ(state.teleprompterWindowController(), nullptr);
    EXPECT_FALSE(item->isChecked());

    // Opened some other way: checked, and the item closes it.
    state.toggleTeleprompterWindow(true);
    EXPECT_TRUE(item->isChecked());
    // The window was not opened through the item, so a single trigger closes it only if the item
    // goes by the window's real state.
    item->trigger();
    EXPECT_EQ(state.teleprompterWindowController(), nullptr);
}

TEST_F(DesktopHUDMenuTest, TextSizeShortcutsStepTheStoredSizeUnlessAShortcutIsBeingRecorded)
{
    QTest::keyClick(&window, Qt::Key_Plus, Qt::ControlModifier);
    // On many keyboards plus is Shift and the equals key, so Ctrl with the bare equals key has to
    // enlarge the text too.
    QTest::keyClick(&window, Qt::Key_Equal, Qt::ControlModifier);
    items.increaseTextSize()->trigger();
    // Three steps of one from 18: the plus key, the equals key and the item itself.
    EXPECT_EQ(fontSize(), 21);
    QTest::keyClick(&window, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(fontSize(), 20);

    KeyboardShortcutRecordingState::shared().isRecording = true;
    // Setting the flag disables the items at once, and a disabled action ignores its shortcut,
    // which leaves the keys to the recorder.
    EXPECT_FALSE(items.increaseTextSize()->isEnabled());
    EXPECT_FALSE(items.decreaseTextSize()->isEnabled());
    QTest::keyClick(&window, Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(fontSize(), 20);

    KeyboardShortcutRecordingState::shared().isRecording = false;
    EXPECT_TRUE(items.increaseTextSize()->isEnabled());
    QTest::keyClick(&window, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(fontSize(), 21);
}

TEST_F(DesktopHUDMenuTest, MirrorAndOpacityControlsAreTwoWayWithTheirSettings)
{
    items.mirrorText()->trigger();
    // The fallback is false, so true can only come from a stored value.
    EXPECT_TRUE(store.boolValue(QStringLiteral("flipDesktopHUD"), false));
    // Written to the store directly, past the menu, to show that the check mark follows the
    // setting.
    store.setValue(QStringLiteral("flipDesktopHUD"), false);
    EXPECT_FALSE(items.mirrorText()->isChecked());

    HUDService& hud = HUDService::shared();
    QSlider* slider = items.opacitySlider();
    slider->setValue(slider->maximum() / 2);
    // The slider runs from 0 to 1000 for opacities from 0 to 1, so its middle, 500, gives 0.5.
    EXPECT_DOUBLE_EQ(hud.teleprompterOpacity.get(), 0.5);
    QTest::keyClick(slider, Qt::Key_Home);
    // Home moves the slider to its minimum, 0. The fallback of -1 tells a stored 0.0 from a
    // missing value.
    EXPECT_DOUBLE_EQ(store.doubleValue(QStringLiteral("teleprompter-opacity"), -1), 0.0);
    hud.teleprompterOpacity.set(0.9);
    // The way back: 0.9 of 1000 puts the handle at 900.
    EXPECT_EQ(slider->value(), 900);
}

} // namespace
} // namespace vantle
