#include "app/render/views/WidgetWindowGrab.h"

#include "app/render/WindowGrab.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace vantle;

// Demo mode names whatever widget the document keeps as its window; the picture must be
// of the whole top-level window, and nothing for an object that is no widget.
TEST(WidgetWindowGrabTest, GrabsTheWholeTopLevelWindowOfAnyWidgetInsideIt)
{
    WidgetWindowGrab::install();
    QWidget window;
    window.resize(600, 400);
    auto* inner = new QWidget(&window);
    inner->setGeometry(10, 10, 50, 40);

    const QImage picture = WindowGrab::of(inner);
    EXPECT_EQ(picture.size(), QSize(600, 400));
    QObject notAWidget;
    EXPECT_TRUE(WindowGrab::of(&notAWidget).isNull());
    EXPECT_TRUE(WindowGrab::of(nullptr).isNull());
    WindowGrab::install({});
}
