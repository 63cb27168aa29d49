// The chroma key's matte (see ChromaKeyFilter) worked out from a BGRA frame in memory:
// texel for texel what the filter's steps (1) and (2) draw, with the chroma distances
// kept to 8 bits between the steps as the GPU keeps them. A software renderer runs those
// steps through its general rasterizer at many times the cost of this plain loop, which
// also shares its rows out over the parallel helpers.
//
// Made and used on one thread.
#pragma once

#include "app/render/ChromaKeyFilter.h"

#include <QRect>
#include <QSize>

#include <cstdint>
#include <utility>
#include <vector>

namespace vantle {

class ChromaKeyMatte {
public:
    // The matte of `pixels` (premultiplied BGRA, `width` x `height`, rows `bytesPerRow`
    // apart) at `size`: per texel the key alpha factor then the spill value, two bytes,
    // rows packed. The picture is sampled bilinearly with clamp-to-edge at the centre of
    // each matte texel, as a texture is. Where the matte has exactly half the picture's
    // size and `halved` is given, the picture at half its size goes there too, as
    // HalfSizeFrame makes it (rows packed), from the same reading of the picture.
    const std::vector<std::uint8_t>& make(const std::uint8_t* pixels, int width, int height, int bytesPerRow,
                                          QSize size, const ChromaKeyFilter::Parameters& parameters,
                                          std::uint8_t* halved = nullptr);
    // The smallest rectangle of matte texels holding every texel the key keeps something
    // of (a key alpha factor above 0), after make(); empty when the key takes out all.
    QRect keptBounds() const { return keptBounds_; }

private:
    // The distances as 8-bit values in floats, with a border of `border_` texels that
    // repeats the edge texels, so the filter's taps need no clamping.
    std::vector<float> distances_;
    int border_ = 0;
    std::vector<std::uint8_t> matte_;
    // Per matte row, the first and last column kept (first > last for none).
    std::vector<std::pair<int, int>> keptColumns_;
    QRect keptBounds_;
};

} // namespace vantle
