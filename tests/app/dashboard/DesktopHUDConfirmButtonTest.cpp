// The HUD's browser-window confirmation over the running screen capture: when it is
// offered and how it is labelled, and that a window that cannot be captured leaves the
// wait and the button in place.
#include "app/dashboard/DesktopHUDConfirmButton.h"

#include "app/sources/ScreenCapture.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace vantle {
namespace {

WindowInfo browserWindow(std::uint32_t id, std::optional<QString> title)
{
    WindowInfo window;
    window.windowId = id;
    window.title = std::move(title);
    window.owningApplication = WindowInfo::Application{QStringLiteral("Browser"), QStringLiteral("org.example.browser"), 0};
    return window;
}

TEST(DesktopHUDConfirmButtonTest, OfferedOnlyWhileConfirmingWithABrowserWindowKnown)
{
    struct Case {
        const char* name;
        bool confirming;
        std::optional<std::vector<WindowInfo>> windows;
        bool offered;
        QString label;
    };
    const Case cases[] = {
        {"not confirming", false, std::vector{browserWindow(1, QStringLiteral("Docs"))}, false, {}},
        {"no list yet", true, std::nullopt, false, {}},
        {"an empty list", true, std::vector<WindowInfo>{}, false, {}},
        {"the first of several", true,
         std::vector{browserWindow(1, QStringLiteral("Docs")), browserWindow(2, QStringLiteral("Mail"))}, true,
         QStringLiteral("Confirm Docs")},
        {"a window without a title", true, std::vector{browserWindow(1, std::nullopt)}, true,
         QStringLiteral("Confirm ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenCapture capture(false);
        QWidget row;
        auto* button = new DesktopHUDConfirmButton(capture, &row);
        row.show();
        capture.browserWindows = c.windows;
        capture.confirmingBrowserWindow = c.confirming;
        EXPECT_EQ(button->offered(), c.offered);
        EXPECT_EQ(button->isVisible(), c.offered);
        if (c.offered) {
            EXPECT_EQ(button->text(), c.label);
        }
    }
}

TEST(DesktopHUDConfirmButtonTest, AWindowThatCannotBeCapturedKeepsTheWaitAndTheButton)
{
    ScreenCapture capture(false);
    QWidget row;
    auto* button = new DesktopHUDConfirmButton(capture, &row);
    row.show();
    // No such window exists, so no stream of it can be made.
    capture.browserWindows = std::vector{browserWindow(0x7fffffff, QStringLiteral("Gone"))};
    capture.confirmingBrowserWindow = true;
    ASSERT_TRUE(button->isVisible());
    button->click();
    EXPECT_TRUE(capture.confirmingBrowserWindow.get());
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(capture.currentBrowserWindow(), std::nullopt);
    // And it can be pressed again.
    button->click();
    EXPECT_TRUE(button->isVisible());
}

} // namespace
} // namespace vantle
