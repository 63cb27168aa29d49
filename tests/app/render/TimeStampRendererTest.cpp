/*
 * Checks the stamp that TimeStampRenderer puts on video frames: a time counted in thirtieths and a
 * red hand that turns once a second. Text and angle are compared as plain values, while drawn
 * stamps are judged by counting red or white pixels in small regions. The position is measured up
 * from the bottom left corner but image rows run down from the top, so the expected regions are
 * worked out from the frame height.
 */
#include "app/render/TimeStampRenderer.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Reddish pixels in a region of the frame (the hand).
int redPixels(const QImage& image, const QRect& region)
{
    int count = 0;
    // QRect::bottom() and right() are the last row and column inside, so <= visits 100 pixels for
    // a 10 x 10 region. The region must lie within the image.
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += qRed(p) > 150 && qGreen(p) < 100 && qBlue(p) < 100;
        }
    return count;
}

int whitePixels(const QImage& image, const QRect& region)
{
    int count = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            // All three channels must be bright, so the red hand is not counted as text.
            count += qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200;
        }
    return count;
}

TEST(TimeStampRendererTest, TextIsThirtiethsTruncated)
{
    struct Case {
        MediaTime time;
        const char* text;
        double angle;
    };
    // 325/100 is 3.25 s, or 97.5 thirtieths, cut to 97; its quarter second turns the hand 90
    // degrees. 59/60 s is 29.5 thirtieths, cut to 29, yet the hand stands at 354 because the angle
    // keeps the full fraction.
    const Case cases[] = {
        {MediaTime{3, 1, MediaTime::Valid, 0}, "90/30", 0},
        {MediaTime{325, 100, MediaTime::Valid, 0}, "97/30", 90},
        {MediaTime{125, 10, MediaTime::Valid, 0}, "375/30", 180},
        {MediaTime{1, 61, MediaTime::Valid, 0}, "0/30", 360.0 / 61},
        {MediaTime{59, 60, MediaTime::Valid, 0}, "29/30", 354},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeStampRenderer::timeText(c.time), QString::fromLatin1(c.text));
        EXPECT_NEAR(TimeStampRenderer::handAngle(c.time), c.angle, 1e-9) << c.text;
    }
}

TEST(TimeStampRendererTest, StampsACopyAndLeavesTheInputAlone)
{
    const PixelBufferRef input = PixelBuffer::create({PixelFormat::BGRA, 320, 240});
    // On opaque black, any white or red found later comes from the stamp.
    input->fill(0xff000000);
    // This differs from the 3 s being stamped, so the check below shows that the output keeps the
    // frame's own time.
    input->setPresentationTime(MediaTime{7, 30, MediaTime::Valid, 0});
    const PixelBufferRef out = TimeStampRenderer::shared().addStamp(*input, std::nullopt,
                                                                    MediaTime{3, 1, MediaTime::Valid, 0}, {10, 10}, 1.0);
    ASSERT_TRUE(out);
    EXPECT_NE(out.get(), input.get());
    EXPECT_EQ(out->geometry(), input->geometry());
    EXPECT_EQ(out->presentationTime(), input->presentationTime());
    EXPECT_EQ(whitePixels(input->toImage(), input->toImage().rect()), 0);

    const QImage image = out->toImage();
    // Text just above the bottom-left position; the unturned hand points up and right from
    // (50, 240 - 80).
    EXPECT_GT(whitePixels(image, QRect(10, 200, 60, 30)), 5);
    EXPECT_GT(redPixels(image, QRect(50, 150, 10, 10)), 5);
    // The region below and left of the pivot stays empty, which rules out a hand drawn upside down
    // or through its pivot.
    EXPECT_EQ(redPixels(image, QRect(40, 160, 10, 10)), 0);
}

TEST(TimeStampRendererTest, HandTurnsClockwiseAndScales)
{
    const PixelBufferRef input = PixelBuffer::create({PixelFormat::BGRA, 320, 240});
    input->fill(0xff000000);
    // A quarter turn: the hand points down and right from its pivot.
    const PixelBufferRef quarter = TimeStampRenderer::shared().addStamp(
        *input, QStringLiteral("label"), MediaTime{13, 4, MediaTime::Valid, 0}, {10, 10}, 1.0);
    ASSERT_TRUE(quarter);
    EXPECT_GT(redPixels(quarter->toImage(), QRect(50, 160, 10, 10)), 5);
    // Nine rows, 150 to 158, leave out row 159 right above the pivot, where the edge of the hand
    // may show.
    EXPECT_EQ(redPixels(quarter->toImage(), QRect(50, 150, 10, 9)), 0);

    // Scale 2: twice as long, pivot still at (40, 70) from the position.
    const PixelBufferRef large = TimeStampRenderer::shared().addStamp(
        *input, std::nullopt, MediaTime{3, 1, MediaTime::Valid, 0}, {10, 10}, 2.0);
    // The region lies 12 to 19 pixels right of the pivot at (50, 160) and 13 to 20 above it, on
    // the line of the unturned hand.
    EXPECT_GT(redPixels(large->toImage(), QRect(62, 140, 8, 8)), 3);
    EXPECT_EQ(redPixels(quarter->toImage(), QRect(62, 140, 8, 8)), 0);
}

TEST(TimeStampRendererTest, OtherFormatsComeOutAsBgra)
{
    const PixelBufferRef nv12 = PixelBuffer::create({PixelFormat::NV12, 64, 48});
    std::fill(nv12->planeData(0), nv12->planeData(0) + nv12->bytesPerRow(0) * 48, 235);   // white luma
    // NV12 has half as many chroma rows as luma rows, so 48 rows of luma go with 24 here. Filling
    // by bytesPerRow covers padding as well.
    std::fill(nv12->planeData(1), nv12->planeData(1) + nv12->bytesPerRow(1) * 24, 128);   // no chroma
    const PixelBufferRef out = TimeStampRenderer::shared().addStamp(*nv12, QString(), MediaTime::zero(), {0, 0}, 1.0);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->format(), PixelFormat::BGRA);
    EXPECT_EQ(out->width(), 64);
    EXPECT_EQ(out->height(), 48);
    // The sample is at the top right, away from a stamp placed at the bottom left. Luma 235 has to
    // widen to 255.
    EXPECT_EQ(out->toImage().pixel(60, 2), qRgb(255, 255, 255));
}

} // namespace
} // namespace vantle
