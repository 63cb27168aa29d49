// The floating teleprompter window on a real X display: frameless, above the others, and
// never taking the keyboard focus from the window the presenter types into, also when it
// is opened through the window state, which brings it to the front.
#include "app/shell/views/TeleprompterWindow.h"
#include "app/shell/views/WindowState.h"
#include "tests/support/DisplayChild.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(TeleprompterWindowFocusTest, OpeningTheWindowLeavesTheFocusWithTheOtherWindow)
{
    bool handled = false;
    test::runInDisplayChild(handled);
    if (handled) return;

    QLineEdit editor;
    editor.setWindowTitle(QStringLiteral("Notes"));
    editor.setGeometry(100, 500, 400, 40);
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor, 10000));
    editor.setFocus();

    WindowState& state = WindowState::shared();
    ASSERT_TRUE(state.toggleTeleprompterWindow(true));
    TeleprompterWindow* window = state.teleprompterWindowController()->window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 10000));
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));

    // Raised and asked to become active: the window system still keeps the focus where it was.
    window->raise();
    window->activateWindow();
    QTest::qWait(300);
    EXPECT_EQ(QGuiApplication::focusWindow(), editor.windowHandle());
    EXPECT_TRUE(editor.hasFocus());
    EXPECT_FALSE(window->isActiveWindow());

    // Typing still reaches the editor.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("still here"));
    EXPECT_EQ(editor.text(), QStringLiteral("still here"));
    state.toggleTeleprompterWindow(false);
}

} // namespace
} // namespace vantle
