/*
 * Turns a nanosecond stamp into decimal milliseconds and paints it straight into the caller's
 * pixels: a black box first, then a white square for each set dot of a digit. Both go through
 * fillRect, which does the clipping.
 */
#include "camera-extension/TimeStampOverlay.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace vantle {

namespace {

// 3 x 5 dots per digit, one row per 3 bits (top row first, high bit on the left).
constexpr std::uint16_t kDigits[10] = {
    0b111101101101111, 0b010110010010111, 0b111001111100111, 0b111001111001111, 0b101101111001001,
    0b111100111001111, 0b111100111101111, 0b111001001001001, 0b111101111101111, 0b111101111001111,
};

void fillRect(std::uint8_t* pixels, int bytesPerRow, int width, int height, int x0, int y0, int w, int h, std::uint32_t argb)
{
    for (int y = std::max(0, y0); y < std::min(height, y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(width, x0 + w); ++x)
            std::memcpy(pixels + std::size_t(y) * bytesPerRow + std::size_t(x) * 4, &argb, 4);
}

} // namespace

void TimeStampOverlay::draw(std::uint8_t* pixels, int bytesPerRow, int width, int height, int x, int y, std::uint64_t stampNs)
{
    const std::string text = std::to_string(stampNs / 1000000);
    const int advance = 4 * kScale;
    // A digit advances 4 dots, its 3 columns and a gap, so 5 digits need 5 * 16 + 4 = 84 pixels,
    // 28 high.
    fillRect(pixels, bytesPerRow, width, height, x, y, int(text.size()) * advance + kScale, 7 * kScale, 0xFF000000);
    int cx = x + kScale;
    for (char c : text) {
        const std::uint16_t glyph = kDigits[c - '0'];
        // Bit 14 is the top left dot and bit 0 the bottom right; row 1, column 2 is bit 14 - 5 =
        // 9.
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (glyph & (1 << (14 - (row * 3 + col))))
                    fillRect(pixels, bytesPerRow, width, height, cx + col * kScale, y + kScale + row * kScale, kScale, kScale,
                             0xFFFFFFFF);
        cx += advance;
    }
}

} // namespace vantle
