// BGRA to packed YUYV 4:2:2 for V4L2 readers, in BT.601 limited range (Y 16..235,
// Cb/Cr 16..240), which is what webcams send and what V4L2 readers assume for YUYV.
// The BGRA is premultiplied; camera frames are opaque, so alpha is not looked at.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vantle::yuyv {

// Bytes of one YUYV row for `width` pixels: pixels go in pairs, so an odd width is
// rounded up to the next pair.
constexpr int bytesPerRow(int width)
{
    return width <= 0 ? 0 : ((width + 1) / 2) * 4;
}

// Converts `width` × `height` pixels. Each pair of pixels shares one Cb/Cr, taken from
// the pair's average colour; the last pixel of an odd row pairs with itself. Writes
// exactly bytesPerRow(width) bytes of each of the `height` output rows; reads exactly
// `width` pixels of each input row.
void fromBGRA(const std::uint8_t* bgra, std::size_t bgraBytesPerRow, int width, int height, std::uint8_t* out,
              std::size_t outBytesPerRow);

} // namespace vantle::yuyv
