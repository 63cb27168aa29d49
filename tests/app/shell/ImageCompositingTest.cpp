/*
 * Checks how a foreground image is laid over a background, first as a bare transform and then by
 * sampling pixels of the composed result. With fitting, the foreground is scaled and centred;
 * without it, both images keep their size and share a corner.
 */
#include "app/shell/ImageCompositing.h"

#include <gtest/gtest.h>

using namespace vantle;

namespace {

QImage filled(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

} // namespace

TEST(ImageCompositingTest, FitScalesByTheSmallerRatioAndCentres)
{
    struct Case {
        QSizeF foreground;
        QSizeF background;
        double scale, tx, ty;
    };
    // For 1000 × 1000 on 1920 × 1080 the ratios are 1.92 and 1.08. The smaller one makes the
    // foreground 1080 wide, and half of the remaining 840 is the shift of 420.
    const Case cases[] = {
        {{960, 540}, {1920, 1080}, 2, 0, 0},
        {{1000, 1000}, {1920, 1080}, 1.08, 420, 0},
        {{1920, 1080}, {1920, 1080}, 1, 0, 0},
        {{3840, 1080}, {1920, 1080}, 0.5, 0, 270},
        // One side matches already: not scaled, but still centred.
        {{1920, 540}, {1920, 1080}, 1, 0, 270},
    };
    for (const auto& c : cases) {
        const QTransform t = fitCentreTransform(c.foreground, c.background);
        EXPECT_DOUBLE_EQ(t.m11(), c.scale);
        EXPECT_DOUBLE_EQ(t.m22(), c.scale);
        EXPECT_NEAR(t.dx(), c.tx, 1e-9);
        EXPECT_NEAR(t.dy(), c.ty, 1e-9);
        EXPECT_EQ(t.m12(), 0);
        EXPECT_EQ(t.m21(), 0);
    }
}

TEST(ImageCompositingTest, FittedForegroundCoversTheCentreOverTheBackground)
{
    const QImage background = filled(192, 108, Qt::blue);
    const QImage result = composited(filled(100, 100, Qt::red), background, true);
    ASSERT_EQ(result.size(), background.size());
    // Scaled to 108 × 108 and moved by 42: columns 42…149 are red, the rest blue.
    EXPECT_EQ(result.pixelColor(41, 54), QColor(Qt::blue));
    // Columns 42 and 149 are not sampled, because scaling may blend colours at the very edge.
    EXPECT_EQ(result.pixelColor(43, 54), QColor(Qt::red));
    EXPECT_EQ(result.pixelColor(148, 0), QColor(Qt::red));
    EXPECT_EQ(result.pixelColor(150, 107), QColor(Qt::blue));

    // Transparent parts of the foreground let the background through.
    const QImage clear = composited(filled(192, 108, QColor(0, 0, 0, 0)), background, true);
    EXPECT_EQ(clear.pixelColor(10, 10), QColor(Qt::blue));
}

TEST(ImageCompositingTest, WithoutFittingImagesShareTheBottomLeftCorner)
{
    const QImage result = composited(filled(20, 10, Qt::red), filled(40, 30, Qt::blue), false);
    // The result takes the larger width and the larger height of the two images, which is why 50 ×
    // 10 over 40 × 30 gives 50 × 30 below.
    ASSERT_EQ(result.size(), QSize(40, 30));
    // Rows count from the top, so a foreground 10 high on a canvas of 30 covers rows 20 to 29. Row
    // 19 is the first above it and column 20 the first beside it.
    EXPECT_EQ(result.pixelColor(0, 29), QColor(Qt::red));
    EXPECT_EQ(result.pixelColor(19, 20), QColor(Qt::red));
    EXPECT_EQ(result.pixelColor(19, 19), QColor(Qt::blue));
    EXPECT_EQ(result.pixelColor(20, 29), QColor(Qt::blue));

    // A foreground larger than the background widens the result.
    EXPECT_EQ(composited(filled(50, 10, Qt::red), filled(40, 30, Qt::blue), false).size(), QSize(50, 30));
}

TEST(ImageCompositingTest, EmptyImagesAddNothing)
{
    const QImage picture = filled(8, 8, Qt::green);
    EXPECT_EQ(composited(QImage(), picture, true), picture);
    // An empty background leaves the foreground at its own size, even with fitting on, since there
    // is nothing to fit it to.
    EXPECT_EQ(composited(picture, QImage(), true), picture);
    // One side of zero is enough to count as empty, and the rule holds without fitting too.
    EXPECT_EQ(composited(QImage(0, 5, QImage::Format_ARGB32), picture, false), picture);
}
