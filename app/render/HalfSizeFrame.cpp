/*
 * Averages each 2 x 2 block of a frame into one texel, sharing the output rows among parallel
 * workers. The result stays in one buffer that is reused from frame to frame, so pointers into it
 * last only until a larger frame makes it grow.
 */
#include "app/render/HalfSizeFrame.h"

#include "app/render/VectorClones.h"
#include "platform/core/ParallelWork.h"

namespace vantle {

namespace {

// Rounded means of four bytes, channel by channel; a loop the compiler works several
// texels at once.
VANTLE_VECTOR_CLONES void halveRow(const std::uint8_t* __restrict top, const std::uint8_t* __restrict bottom, int texels,
                                   std::uint8_t* __restrict out)
{
    // With x = 1 and k = 0, bytes 8 and 12 of both rows are averaged into output byte 4.
    for (int x = 0; x < texels; ++x)
        for (int k = 0; k < 4; ++k)
            out[4 * x + k] =
                HalfSizeFrame::mean(unsigned(top[8 * x + k]) + top[8 * x + 4 + k] + bottom[8 * x + k] + bottom[8 * x + 4 + k]);
}

} // namespace

std::uint8_t* HalfSizeFrame::reserve(int width, int height)
{
    pixels_.resize(std::size_t(width / 2) * std::size_t(height / 2) * 4);
    return pixels_.data();
}

void HalfSizeFrame::make(const std::uint8_t* pixels, int width, int height, int bytesPerRow)
{
    const int halfWidth = width / 2;
    const int halfHeight = height / 2;
    // Sizing comes before the parallel loop: the workers write through pixels_.data(), which must
    // not move, and each fills only its own row.
    reserve(width, height);
    parallel::forEachIndex(
        std::size_t(halfHeight),
        [&](std::size_t y) {
            const std::uint8_t* top = pixels + 2 * y * std::size_t(bytesPerRow);
            halveRow(top, top + bytesPerRow, halfWidth, pixels_.data() + y * std::size_t(halfWidth) * 4);
        },
        16);
}

QRect HalfSizeFrame::halved(QRect texels)
{
    // Halving a default QRect, whose right and bottom are -1, would truncate them to 0 and yield a
    // 1 x 1 rectangle.
    if (texels.isEmpty()) return QRect();
    // QRect corners are inclusive, so texels 3 to 4 become 1 to 2 and a partly covered half-size
    // texel is included.
    return QRect(QPoint(texels.left() / 2, texels.top() / 2), QPoint(texels.right() / 2, texels.bottom() / 2));
}

} // namespace vantle
