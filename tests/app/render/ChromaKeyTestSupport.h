// Pictures for the chroma key's tests.
#pragma once

#include "platform/media/PixelBuffer.h"

#include <algorithm>
#include <cstdint>

namespace vantle::test {

// A green screen with a red subject whose edge fades into the green, a stripe of
// half-transparent texels and a little noise: every part of the key's curve is met.
inline PixelBufferRef softGreenScreen(int width, int height)
{
    auto frame = PixelBuffer::create({PixelFormat::BGRA, width, height});
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = frame->planeData(0) + std::size_t(y) * frame->bytesPerRow(0);
        for (int x = 0; x < width; ++x) {
            const double edge = std::clamp((x - width * 0.3) / (width * 0.2), 0.0, 1.0);
            const int noise = (x * 7 + y * 13) % 11;
            const int alpha = y > height * 3 / 4 ? 128 : 255;
            const int red = int(edge * 230) + noise, green = int((1 - edge) * 240) + noise, blue = 20 + noise;
            row[4 * x + 0] = std::uint8_t(blue * alpha / 255);
            row[4 * x + 1] = std::uint8_t(std::min(green, 255) * alpha / 255);
            row[4 * x + 2] = std::uint8_t(std::min(red, 255) * alpha / 255);
            row[4 * x + 3] = std::uint8_t(alpha);
        }
    }
    return frame;
}

} // namespace vantle::test
