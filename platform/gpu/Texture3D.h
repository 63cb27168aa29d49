// A cube of RGBA8 texels (a colour lookup table) on the thread's GPU context, sampled
// with trilinear filtering and clamp-to-edge on all three axes.
#pragma once

#include "platform/gpu/Gl.h"

#include <cstdint>

namespace vantle {

class Texture3D {
public:
    Texture3D();
    ~Texture3D();
    Texture3D(const Texture3D&) = delete;
    Texture3D& operator=(const Texture3D&) = delete;

    // Replaces the contents with `dimension`³ texels of four bytes (red, green, blue,
    // alpha), x fastest, then y, then z. Returns false (and keeps the old contents) for a
    // dimension below 1 or above what the GPU can hold.
    bool upload(const std::uint8_t* rgba, int dimension);

    GLuint id() const { return texture_; }
    int dimension() const { return dimension_; }
    void bind(int unit) const;

private:
    GLuint texture_ = 0;
    int dimension_ = 0;
};

} // namespace vantle
