/*
 * Turns BGRA rows into YUYV with integer arithmetic only, two pixels at a time: luma() runs once
 * per pixel, chroma() twice on the pair's summed colour, once for Cb and once for Cr.
 */
#include "camera-extension/YuyvConversion.h"

namespace vantle::yuyv {

namespace {

// BT.601 coefficients scaled to limited range (219/255 for luma, 224/255 for chroma)
// in 16.16 fixed point.
constexpr std::int32_t kYR = 16829, kYG = 33039, kYB = 6416;     // 65.481, 128.553, 24.966 / 255
// Each chroma row sums to zero, so any grey gives exactly 128; a changed coefficient must keep
// that or greys take on a tint.
constexpr std::int32_t kUR = -9714, kUG = -19070, kUB = 28784;   // -37.797, -74.203, 112 / 255
constexpr std::int32_t kVR = 28784, kVG = -24103, kVB = -4681;   // 112, -93.786, -18.214 / 255
constexpr std::int32_t kHalf = 1 << 15;

// kHalf rounds to nearest. White gives 56284 * 255 + 32768, which shifts down to 219, so Y is 235;
// black gives 16. No clamp is needed for byte inputs.
inline std::uint8_t luma(std::int32_t r, std::int32_t g, std::int32_t b)
{
    return std::uint8_t(16 + ((kYR * r + kYG * g + kYB * b + kHalf) >> 16));
}

// r, g, b are sums of two pixels: one more bit of shift averages them.
inline std::uint8_t chroma(std::int32_t cr, std::int32_t cg, std::int32_t cb, std::int32_t r2, std::int32_t g2, std::int32_t b2)
{
    return std::uint8_t(128 + ((cr * r2 + cg * g2 + cb * b2 + (1 << 16)) >> 17));
}

} // namespace

void fromBGRA(const std::uint8_t* bgra, std::size_t bgraBytesPerRow, int width, int height, std::uint8_t* out,
              std::size_t outBytesPerRow)
{
    if (width <= 0 || height <= 0) return;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = bgra + std::size_t(y) * bgraBytesPerRow;
        std::uint8_t* o = out + std::size_t(y) * outBytesPerRow;
        for (int x = 0; x < width; x += 2) {
            const std::uint8_t* p0 = in + std::size_t(x) * 4;
            // With width 3, the pair at x = 2 has no right neighbour, so p0 is used twice instead
            // of reading past the row.
            const std::uint8_t* p1 = x + 1 < width ? p0 + 4 : p0;
            const std::int32_t b0 = p0[0], g0 = p0[1], r0 = p0[2];
            const std::int32_t b1 = p1[0], g1 = p1[1], r1 = p1[2];
            const std::int32_t r = r0 + r1, g = g0 + g1, b = b0 + b1;
            o[0] = luma(r0, g0, b0);
            o[1] = chroma(kUR, kUG, kUB, r, g, b);
            o[2] = luma(r1, g1, b1);
            o[3] = chroma(kVR, kVG, kVB, r, g, b);
            o += 4;
        }
    }
}

} // namespace vantle::yuyv
