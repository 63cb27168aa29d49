#include "app/editor/window/SlidePreviewBox.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace vantle;

namespace {
// A chip that asks for a given width and takes what it is given.
class Chip : public QWidget {
public:
    explicit Chip(int width) : width_(width) {}
    QSize sizeHint() const override { return {width_, 30}; }

private:
    int width_;
};
} // namespace

// The corner widget stands in the box's top-trailing corner while it fits; in a box
// narrower than it, it stays inside the host's width, never reaching past its leading
// edge (where the card list's divider is).
TEST(SlidePreviewBox, TheCornerWidgetStaysInsideTheHost)
{
    struct Case {
        const char* name;
        QSize host;
        int cornerWidth;
    };
    const Case cases[] = {
        {"a wide box", {640, 360}, 200},
        {"a box as wide as the corner widget", {216, 122}, 200},
        {"a short host: a box narrower than the corner widget", {320, 100}, 250},
        {"a host narrower than the corner widget", {150, 300}, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlidePreviewBox box;
        auto* corner = new Chip(c.cornerWidth);
        box.setCornerWidget(corner);
        box.resize(c.host);
        box.show();
        QApplication::processEvents();
        const QRect inner = box.boxRect();
        const QRect placed = corner->geometry();
        EXPECT_EQ(placed.top(), inner.top() + 8);
        EXPECT_GE(placed.left(), 8);
        EXPECT_LE(placed.right(), c.host.width() - 1);
        if (c.cornerWidth + 16 <= inner.width()) {
            EXPECT_EQ(placed.right(), inner.right() - 8) << "in the box's trailing corner";
            EXPECT_EQ(placed.width(), c.cornerWidth);
        }
    }
}
