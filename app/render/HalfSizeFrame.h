// A BGRA frame at half its size, each texel the mean of the 2 x 2 texels under it: what a
// linear sample at the centre of a half-size texel reads, and a better picture than
// linear sampling gives at less than half size. A camera frame shown at half its size or
// smaller goes to the GPU like this, a quarter of the bytes to upload and to sample.
//
// Made and used on one thread; the rows are shared out over the parallel helpers.
#pragma once

#include <QRect>

#include <cstdint>
#include <vector>

namespace vantle {

class HalfSizeFrame {
public:
    // Whether a frame of this size can be halved (both sides even).
    static bool canHalve(int width, int height) { return width >= 2 && height >= 2 && width % 2 == 0 && height % 2 == 0; }

    // Halves `width` x `height` premultiplied BGRA pixels whose rows are `bytesPerRow`
    // apart (both sides even) into pixels(): rows packed, width / 2 x height / 2.
    void make(const std::uint8_t* pixels, int width, int height, int bytesPerRow);
    // Room for the halved texels of a `width` x `height` frame, for a pass that works them
    // out along with its own (see ChromaKeyMatte): rows packed, as make() leaves them.
    std::uint8_t* reserve(int width, int height);
    const std::uint8_t* pixels() const { return pixels_.data(); }
    std::uint8_t* pixels() { return pixels_.data(); }

    // The rounded mean of four texels' channel, from their sum.
    static constexpr std::uint8_t mean(unsigned sumOfFour) { return std::uint8_t((sumOfFour + 2) / 4); }

    // Texels of the full frame mapped to the half-size texels they fall in.
    static QRect halved(QRect texels);

private:
    std::vector<std::uint8_t> pixels_;
};

} // namespace vantle
