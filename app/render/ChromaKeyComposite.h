// The chroma key's last step (see ChromaKeyFilter), and a lookup table after it, worked
// out in memory for a picture whose matte has the picture's own size: texel for texel
// what the keyed plane's program computes at texel centres, so that the plane can then be
// drawn by the plain program. A software renderer would run that program per pixel
// through its general rasterizer, sampling three textures for each; this plain loop does
// each texel once, with the rows shared out over the parallel helpers.
//
// Made and used on one thread.
#pragma once

#include "app/render/ChromaKeyFilter.h"

#include <QRect>

#include <cstdint>
#include <memory>
#include <vector>

namespace vantle {

class LookupTable;
class PixelBuffer;

class ChromaKeyComposite {
public:
    // The keyed, premultiplied BGRA texels of `part` of the picture, written into the same
    // part of `into` (BGRA of the picture's size); the rest of `into` is left as it was.
    // `pixels` is the picture (premultiplied BGRA, rows `bytesPerRow` apart) and `matte`
    // its matte at the same size (two bytes a texel, rows packed; see ChromaKeyMatte).
    // `table`, when given, grades the keyed colour. A part not inside `into` is cut to it.
    void make(const std::uint8_t* pixels, int bytesPerRow, const std::uint8_t* matte,
              const ChromaKeyFilter::Parameters& parameters, const std::shared_ptr<const LookupTable>& table, QRect part,
              PixelBuffer& into);

private:
    // The table's entries as one word each (red in the low byte), kept while it is the
    // table in use.
    std::shared_ptr<const LookupTable> table_;
    std::vector<std::uint32_t> entries_;
};

} // namespace vantle
