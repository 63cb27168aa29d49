// The drawing app's reference picture, composed from frames of plain colours: the camera
// scaled to 1080 rows, the shared content fitted and centred over it, the slide on top
// where the shared-content transform puts it.
#include "app/render/DrawingReferenceFrame.h"

#include <QColor>

#include <gtest/gtest.h>

namespace vantle {
namespace {

constexpr QRgb red = 0xFFFF0000, blue = 0xFF0000FF, green = 0xFF00FF00;

PixelBufferRef plain(int width, int height, QRgb colour)
{
    PixelBufferRef frame = PixelBuffer::create({PixelFormat::BGRA, width, height});
    frame->fill(colour);
    return frame;
}

// A slide that is clear but for a green square of 100 at its top-left corner.
PixelBufferRef slideWithCorner()
{
    PixelBufferRef slide = plain(1920, 1080, 0x00000000);
    QImage view = slide->imageView();
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) view.setPixel(x, y, green);
    return slide;
}

QRgb at(const PixelBufferRef& frame, int x, int y) { return frame->imageView().pixel(x, y); }

bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 8 && std::abs(qGreen(a) - qGreen(b)) < 8 && std::abs(qBlue(a) - qBlue(b)) < 8;
}

TEST(DrawingReferenceFrame, TheCameraIsScaledToTenEightyRowsAndAnotherSizeGetsItsOwnBuffer)
{
    struct Case {
        QSize camera;
        QSize picture;
    } cases[] = {
        {{1280, 720}, {1920, 1080}},
        {{1440, 1080}, {1440, 1080}},   // 4:3 keeps its width
        {{3840, 2160}, {1920, 1080}},
        {{1920, 1080}, {1920, 1080}},
        {{640, 720}, {960, 1080}},
    };
    DrawingReferenceFrame composer;   // one for every case: the size changes under it
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.camera.width() << "x" << c.camera.height());
        const PixelBufferRef picture = composer.compose({plain(c.camera.width(), c.camera.height(), red)});
        ASSERT_TRUE(picture);
        EXPECT_EQ(QSize(picture->width(), picture->height()), c.picture);
        EXPECT_TRUE(near(at(picture, picture->width() / 2, 540), red));
        EXPECT_TRUE(near(at(picture, picture->width() - 1, 1079), red));
    }
}

TEST(DrawingReferenceFrame, NothingWithoutACameraFrame)
{
    DrawingReferenceFrame composer;
    EXPECT_EQ(composer.compose({nullptr, plain(1920, 1080, blue), slideWithCorner()}), nullptr);
}

TEST(DrawingReferenceFrame, TheSharedContentIsFittedAndCentredOverTheCamera)
{
    DrawingReferenceFrame composer;
    // Half as wide as the picture at full height: it fills the middle half.
    const PixelBufferRef picture = composer.compose({plain(1280, 720, red), plain(480, 540, blue)});
    ASSERT_TRUE(picture);
    EXPECT_TRUE(near(at(picture, 960, 540), blue));
    EXPECT_TRUE(near(at(picture, 490, 10), blue));
    EXPECT_TRUE(near(at(picture, 470, 540), red));
    EXPECT_TRUE(near(at(picture, 1450, 540), red));
}

TEST(DrawingReferenceFrame, TheSlideLiesOnTopWhereTheTransformPutsIt)
{
    struct Case {
        const char* name;
        AffineTransform transform;
        QRect corner;   // where the slide's green corner lands
    } cases[] = {
        {"as it is", AffineTransform::identity(), {0, 0, 100, 100}},
        // Moved by a quarter of the picture's width and, downward, of its height.
        {"moved", AffineTransform::translation(0.25, 0.25), {480, 270, 100, 100}},
        // Half size: first lifted by 270 from the bottom, then halved about the bottom left.
        {"half size", AffineTransform::scale(0.5, 0.5), {0, 405, 50, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingReferenceFrame composer;
        DrawingReferenceFrame::Layers layers{plain(1920, 1080, red), plain(1920, 1080, blue), slideWithCorner(),
                                             c.transform};
        const PixelBufferRef picture = composer.compose(layers);
        ASSERT_TRUE(picture);
        const QPoint inside = c.corner.center();
        EXPECT_TRUE(near(at(picture, inside.x(), inside.y()), green)) << QColor(at(picture, inside.x(), inside.y())).name().toStdString();
        // Around the corner the shared content shows through the clear slide.
        EXPECT_TRUE(near(at(picture, c.corner.right() + 20, c.corner.bottom() + 20), blue));
    }
}

} // namespace
} // namespace vantle
