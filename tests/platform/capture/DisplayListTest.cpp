/*
 * Checks the list of X displays, the names displays are stored under, and the reason given when no
 * X display can be reached. The last test changes the process environment and puts it back before
 * it checks anything.
 */
#include "platform/capture/CaptureSupport.h"
#include "platform/capture/DisplayList.h"
#include "tests/support/Prerequisites.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vantle;

namespace {

TEST(DisplayListTest, NamesEachDisplayByItsSize)
{
    VANTLE_SKIP_IF_MISSING(test::missingDisplay());
    QString error;
    const auto displays = DisplayList::current(&error);
    ASSERT_TRUE(displays) << error.toStdString();
    ASSERT_FALSE(displays->empty());
    const DisplayInfo& first = displays->front();
    // The name is built from the size in pixels, so a display of another size gets another name.
    EXPECT_EQ(first.captureName(), QStringLiteral("Display %1 x %2").arg(first.width()).arg(first.height()));
    EXPECT_GT(first.width(), 0);
}

TEST(DisplayListTest, DisplayCaptureNameHasTheStoredForm)
{
    const DisplayInfo display{1, QRect(0, 0, 1920, 1080)};
    EXPECT_EQ(display.captureName(), QStringLiteral("Display 1920 x 1080"));
}

// On a Wayland session without X the lists cannot be had: a clear reason, no crash.
TEST(DisplayListTest, PureWaylandSessionSaysThePortalIsNeeded)
{
    // A null result means the variable was not set, which differs from set but empty, so the
    // restore below can unset it again.
    const QByteArray savedDisplay = qgetenv("DISPLAY");
    const QByteArray savedWayland = qgetenv("WAYLAND_DISPLAY");
    qunsetenv("DISPLAY");
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    QString error;
    const auto displays = DisplayList::current(&error);
    const auto reason = CaptureSupport::unavailableReason();
    // Restored before the checks, since a failing ASSERT leaves the test at once and later tests
    // would inherit the changed environment.
    if (savedDisplay.isNull()) qunsetenv("DISPLAY");
    else qputenv("DISPLAY", savedDisplay);
    if (savedWayland.isNull()) qunsetenv("WAYLAND_DISPLAY");
    else qputenv("WAYLAND_DISPLAY", savedWayland);

    EXPECT_FALSE(displays);
    EXPECT_TRUE(error.contains(QStringLiteral("ScreenCast portal")));
    ASSERT_TRUE(reason);
    EXPECT_EQ(*reason, error);
}

} // namespace
