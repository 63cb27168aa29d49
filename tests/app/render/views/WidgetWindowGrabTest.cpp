#include "app/render/views/WidgetWindowGrab.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace vantle;

// Demo mode names whatever widget the document keeps as its window; the picture must be
// of the whole top-level window, and nothing for an object that is no widget.
TEST(WidgetWindowGrabTest, GrabsTheWholeTopLevelWindowOfAnyWidgetInsideIt)
{
    WidgetWindowGrab grab;
    QWidget window;
    window.resize(600, 400);
    auto* inner = new QWidget(&window);
    inner->setGeometry(10, 10, 50, 40);

    const QImage picture = grab.picture(inner);
    EXPECT_EQ(picture.size(), QSize(600, 400));
    QObject notAWidget;
    EXPECT_TRUE(grab.picture(&notAWidget).isNull());
    EXPECT_TRUE(grab.picture(nullptr).isNull());
}
