#include "platform/media/CapturedFrame.h"
#include "platform/media/PixelBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace vantle;

namespace {

// A synthetic frame of one colour in the backend's own layout, with rows padded so
// strides other than the row width are exercised.
struct SyntheticFrame {
    std::vector<std::vector<std::uint8_t>> planes;
    CapturedFrame frame;
};

SyntheticFrame solidFrame(CapturedFrame::Format format, int width, int height, std::uint8_t r, std::uint8_t g,
                          std::uint8_t b, std::uint8_t yv, std::uint8_t uv, std::uint8_t vv, int padding = 12)
{
    using F = CapturedFrame::Format;
    SyntheticFrame s;
    s.frame.format = format;
    s.frame.width = width;
    s.frame.height = height;
    s.frame.presentationTime = MediaTime{42, 30, MediaTime::Valid, 0};
    auto plane = [&](int rowBytes, int rows, auto fillRow) {
        const int stride = rowBytes + padding;
        std::vector<std::uint8_t> bytes(std::size_t(stride) * rows, 0xEE);
        for (int y = 0; y < rows; ++y) fillRow(bytes.data() + std::size_t(y) * stride, rowBytes);
        s.planes.push_back(std::move(bytes));
        auto& p = s.frame.planes[s.planes.size() - 1];
        p = {s.planes.back().data(), stride, s.planes.back().size()};
    };
    const int cw = (width + 1) / 2, ch = (height + 1) / 2;
    switch (format) {
    case F::BGRx: case F::BGRA: case F::RGBx: case F::RGBA:
        plane(width * 4, height, [&](std::uint8_t* row, int) {
            for (int x = 0; x < width; ++x) {
                const bool rgb = format == F::RGBx || format == F::RGBA;
                row[x * 4 + 0] = rgb ? r : b;
                row[x * 4 + 1] = g;
                row[x * 4 + 2] = rgb ? b : r;
                row[x * 4 + 3] = 0x80;
            }
        });
        break;
    case F::YUY2: case F::UYVY:
        plane(cw * 4, height, [&](std::uint8_t* row, int) {
            for (int x = 0; x < cw; ++x) {
                const std::uint8_t yuy2[4] = {yv, uv, yv, vv}, uyvy[4] = {uv, yv, vv, yv};
                std::memcpy(row + x * 4, format == F::YUY2 ? yuy2 : uyvy, 4);
            }
        });
        break;
    case F::NV12:
        plane(width, height, [&](std::uint8_t* row, int n) { std::memset(row, yv, n); });
        plane(cw * 2, ch, [&](std::uint8_t* row, int) {
            for (int x = 0; x < cw; ++x) row[x * 2] = uv, row[x * 2 + 1] = vv;
        });
        break;
    case F::I420:
        plane(width, height, [&](std::uint8_t* row, int n) { std::memset(row, yv, n); });
        plane(cw, ch, [&](std::uint8_t* row, int n) { std::memset(row, uv, n); });
        plane(cw, ch, [&](std::uint8_t* row, int n) { std::memset(row, vv, n); });
        break;
    case F::MJPEG:   // compressed: the decoder's tests make real pictures
        break;
    }
    return s;
}

void expectEveryPixel(const PixelBuffer& buffer, int b, int g, int r, int a, int tolerance)
{
    for (int y = 0; y < buffer.height(); ++y)
        for (int x = 0; x < buffer.width(); ++x) {
            const std::uint8_t* px = buffer.planeData(0) + std::size_t(y) * buffer.bytesPerRow(0) + x * 4;
            ASSERT_LE(std::abs(px[0] - b), tolerance) << "x " << x << " y " << y;
            ASSERT_LE(std::abs(px[1] - g), tolerance) << "x " << x << " y " << y;
            ASSERT_LE(std::abs(px[2] - r), tolerance) << "x " << x << " y " << y;
            ASSERT_EQ(px[3], a) << "x " << x << " y " << y;
        }
}

} // namespace

// Every layout a camera hands over becomes the same BGRA picture: pure green (BT.601
// limited range Y=145 U=54 V=34 is RGB 0,255,0 within rounding), odd sizes included.
TEST(CapturedFrameTest, ConvertsEveryLayoutToBGRA)
{
    using F = CapturedFrame::Format;
    struct Case {
        F format;
        int alpha;   // packed formats with alpha keep it, the rest are opaque
        int tolerance;
    } cases[] = {
        {F::BGRx, 255, 0}, {F::BGRA, 0x80, 0}, {F::RGBx, 255, 0}, {F::RGBA, 0x80, 0},
        {F::YUY2, 255, 2}, {F::UYVY, 255, 2}, {F::NV12, 255, 2},  {F::I420, 255, 2},
    };
    for (const Case& c : cases) {
        for (const auto& [w, h] : {std::pair{8, 6}, std::pair{7, 5}}) {
            SCOPED_TRACE(CapturedFrame::formatName(c.format).toStdString() + " " + std::to_string(w) + "x" + std::to_string(h));
            const SyntheticFrame s = solidFrame(c.format, w, h, 0, 255, 0, 145, 54, 34);
            ASSERT_TRUE(s.frame.isValid());
            auto out = PixelBuffer::create({PixelFormat::BGRA, w, h});
            ASSERT_TRUE(s.frame.convertInto(*out));
            expectEveryPixel(*out, 0, 255, 0, c.alpha, c.tolerance);
            EXPECT_EQ(out->presentationTime(), (MediaTime{42, 30, MediaTime::Valid, 0}));
        }
    }
}

// Mid grey and white decode to the expected levels (the range scaling is applied).
TEST(CapturedFrameTest, YuvLevels)
{
    struct Case {
        std::uint8_t y, u, v;
        int expected;
    } cases[] = {{16, 128, 128, 0}, {235, 128, 128, 255}, {126, 128, 128, 128}};
    for (const Case& c : cases) {
        const SyntheticFrame s = solidFrame(CapturedFrame::Format::NV12, 4, 4, 0, 0, 0, c.y, c.u, c.v);
        auto out = PixelBuffer::create({PixelFormat::BGRA, 4, 4});
        ASSERT_TRUE(s.frame.convertInto(*out));
        expectEveryPixel(*out, c.expected, c.expected, c.expected, 255, 1);
    }
}

// A frame whose planes are shorter or narrower than its geometry claims is refused, and
// the destination is left as it was; so is a destination of another size.
TEST(CapturedFrameTest, RefusesFramesThatWouldBeReadPastTheirEnd)
{
    using F = CapturedFrame::Format;
    auto out = PixelBuffer::create({PixelFormat::BGRA, 8, 6});
    out->fill(0xFF123456);

    SyntheticFrame shortPlane = solidFrame(F::BGRx, 8, 6, 1, 2, 3, 0, 0, 0);
    shortPlane.frame.planes[0].size -= 12 + 1;   // the padding of the last row, and one byte of it
    SyntheticFrame narrowStride = solidFrame(F::YUY2, 8, 6, 0, 0, 0, 1, 2, 3, 0);
    narrowStride.frame.planes[0].bytesPerRow -= 2;
    SyntheticFrame missingChroma = solidFrame(F::NV12, 8, 6, 0, 0, 0, 1, 2, 3);
    missingChroma.frame.planes[1] = {};
    SyntheticFrame hugeClaim = solidFrame(F::BGRx, 8, 6, 1, 2, 3, 0, 0, 0);
    hugeClaim.frame.height = 6000;
    SyntheticFrame noSize = solidFrame(F::BGRx, 8, 6, 1, 2, 3, 0, 0, 0);
    noSize.frame.width = 0;

    for (const SyntheticFrame* s : {&shortPlane, &narrowStride, &missingChroma, &hugeClaim, &noSize}) {
        EXPECT_FALSE(s->frame.isValid());
        EXPECT_FALSE(s->frame.convertInto(*out));
    }
    const SyntheticFrame good = solidFrame(F::BGRx, 8, 7, 1, 2, 3, 0, 0, 0);
    EXPECT_FALSE(good.frame.convertInto(*out)) << "another height";
    expectEveryPixel(*out, 0x56, 0x34, 0x12, 0xFF, 0);
}

// The last row need not carry the stride's padding.
TEST(CapturedFrameTest, AcceptsAnUnpaddedLastRow)
{
    SyntheticFrame s = solidFrame(CapturedFrame::Format::BGRx, 8, 6, 9, 8, 7, 0, 0, 0, 16);
    s.frame.planes[0].size -= 16;
    EXPECT_TRUE(s.frame.isValid());
}

// A JPEG is whole bytes, not rows: it is valid with bytes of any length, and never
// converted as if it were pixels.
TEST(CapturedFrameTest, CompressedFramesAreNotConverted)
{
    const std::uint8_t bytes[] = {0xff, 0xd8, 0x00, 0xff, 0xd9};
    CapturedFrame frame;
    frame.format = CapturedFrame::Format::MJPEG;
    frame.width = 1920;
    frame.height = 1080;
    frame.planes[0] = {bytes, 0, sizeof bytes};
    EXPECT_TRUE(frame.isValid());
    auto bgra = PixelBuffer::create({PixelFormat::BGRA, 1920, 1080});
    bgra->fill(0xff123456);
    EXPECT_FALSE(frame.convertInto(*bgra));
    EXPECT_EQ(bgra->toImage().pixel(0, 0), 0xff123456u);
    frame.planes[0].size = 0;
    EXPECT_FALSE(frame.isValid());
}
