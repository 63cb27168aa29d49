// Frames for V4L2 readers: known colours give the BT.601 limited-range bytes that
// webcams send, pairs share the average chroma, and odd widths never read or write past
// a row.
#include "camera-extension/YuyvConversion.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace vantle {
namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

std::array<std::uint8_t, 4> convertPair(Rgb a, Rgb b)
{
    const std::uint8_t bgra[8] = {a.b, a.g, a.r, 255, b.b, b.g, b.r, 255};
    std::array<std::uint8_t, 4> out{};
    yuyv::fromBGRA(bgra, sizeof bgra, 2, 1, out.data(), out.size());
    return out;
}

TEST(YuyvConversionTest, KnownColoursGiveLimitedRangeBT601)
{
    struct Case {
        const char* name;
        Rgb colour;
        std::uint8_t y, cb, cr;
    };
    const Case cases[] = {
        {"black", {0, 0, 0}, 16, 128, 128},        {"white", {255, 255, 255}, 235, 128, 128},
        {"grey", {128, 128, 128}, 126, 128, 128},  {"red", {255, 0, 0}, 81, 90, 240},
        {"green", {0, 255, 0}, 145, 54, 34},       {"blue", {0, 0, 255}, 41, 240, 110},
        {"yellow", {255, 255, 0}, 210, 16, 146},   {"cyan", {0, 255, 255}, 170, 166, 16},
        {"magenta", {255, 0, 255}, 106, 202, 222},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = convertPair(c.colour, c.colour);
        EXPECT_EQ(out[0], c.y);
        EXPECT_EQ(out[1], c.cb);
        EXPECT_EQ(out[2], c.y);
        EXPECT_EQ(out[3], c.cr);
    }
}

TEST(YuyvConversionTest, PairKeepsBothLumasAndAveragesChroma)
{
    // Black beside white: two lumas, the chroma of mid grey (neutral).
    auto out = convertPair({0, 0, 0}, {255, 255, 255});
    EXPECT_EQ(out[0], 16);
    EXPECT_EQ(out[2], 235);
    EXPECT_EQ(out[1], 128);
    EXPECT_EQ(out[3], 128);
    // Red beside blue: the chroma of their average, between the two.
    out = convertPair({255, 0, 0}, {0, 0, 255});
    EXPECT_EQ(out[0], 81);
    EXPECT_EQ(out[2], 41);
    EXPECT_EQ(out[1], 165);   // (90 + 240) / 2
    EXPECT_EQ(out[3], 175);   // (240 + 110) / 2
}

TEST(YuyvConversionTest, OddWidthsPairTheLastPixelWithItselfAndStayInsideTheirRows)
{
    struct Case {
        int width;
        int outBytes;
    };
    const Case cases[] = {{1, 4}, {3, 8}, {5, 12}, {1920, 3840}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(yuyv::bytesPerRow(c.width), c.outBytes);
        const int height = 2;
        const std::size_t inRow = std::size_t(c.width) * 4;
        // Input rows are exactly `width` pixels: the last row ends the allocation, so a
        // read past it would be caught by a sanitizer; the canary catches writes.
        std::vector<std::uint8_t> in(inRow * height);
        for (std::size_t i = 0; i < in.size(); i += 4) {
            in[i] = 0;
            in[i + 1] = 0;
            in[i + 2] = 255;   // red
            in[i + 3] = 255;
        }
        const std::size_t outRow = std::size_t(c.outBytes) + 8;   // the device's row may be wider
        std::vector<std::uint8_t> out(outRow * height + 16, 0xAB);
        yuyv::fromBGRA(in.data(), inRow, c.width, height, out.data(), outRow);
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row = out.data() + std::size_t(y) * outRow;
            EXPECT_EQ(row[c.outBytes - 4], 81);
            EXPECT_EQ(row[c.outBytes - 2], 81) << "the last pixel of an odd row pairs with itself";
            EXPECT_EQ(row[c.outBytes - 1], 240);
            for (std::size_t i = std::size_t(c.outBytes); i < outRow; ++i) ASSERT_EQ(row[i], 0xAB) << "wrote past the row";
        }
        for (std::size_t i = outRow * height; i < out.size(); ++i) ASSERT_EQ(out[i], 0xAB);
    }
}

TEST(YuyvConversionTest, EmptyGeometryWritesNothing)
{
    std::uint8_t out[4] = {1, 2, 3, 4};
    const std::uint8_t in[4] = {};
    yuyv::fromBGRA(in, 4, 0, 1, out, 4);
    yuyv::fromBGRA(in, 4, 1, 0, out, 4);
    yuyv::fromBGRA(in, 4, -2, 1, out, 4);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[3], 4);
    EXPECT_EQ(yuyv::bytesPerRow(0), 0);
    EXPECT_EQ(yuyv::bytesPerRow(-3), 0);
}

} // namespace
} // namespace vantle
