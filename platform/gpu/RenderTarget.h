// A framebuffer drawing into a colour texture of its own, of a fixed size. Like every
// texture it holds its picture top row first (row 0 is the top): vertex stages that work
// in y-up clip space (+1 at the top of the picture) write gl_Position.y negated, so the
// top lands in row 0 and a read back returns the top row first. A full-frame pass whose
// corners go from clip (-1, -1) with texture coordinate (0, 0) copies rows in place.
#pragma once

#include "platform/gpu/Texture2D.h"

#include <memory>

namespace vantle {

class RenderTarget {
public:
    // Throws GpuError when the framebuffer is not complete (for instance a format the
    // GPU cannot draw into).
    RenderTarget(int width, int height, GLenum internalFormat = GL_RGBA8);
    // A target in the frames' own byte order where the thread's GPU context draws into
    // one, so that reading it back into a BGRA frame is a plain copy rather than a copy
    // that swaps red and blue; RGBA otherwise.
    static std::unique_ptr<RenderTarget> inFrameByteOrder(int width, int height);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int width() const { return texture_.width(); }
    int height() const { return texture_.height(); }
    QSize size() const { return texture_.size(); }
    const Texture2D& texture() const { return texture_; }
    GLuint framebuffer() const { return framebuffer_; }

    // Draws into this target from now on, over its whole size.
    void bind() const;
    // Replaces every pixel with the texels of `picture` (see Texture2D::copyContents);
    // false, changing nothing, where they cannot be copied.
    bool copyFrom(const Texture2D& picture) { return texture_.copyContents(picture); }
    // Gives `part` the pixels of the same part of `frame` (see Texture2D::writePart).
    bool writePart(const PixelBuffer& frame, const QRect& part) { return texture_.writePart(frame, part); }
    // Binds and sets every pixel to the premultiplied colour.
    void clear(float red = 0, float green = 0, float blue = 0, float alpha = 0) const;

private:
    Texture2D texture_;
    GLuint framebuffer_ = 0;
};

} // namespace vantle
