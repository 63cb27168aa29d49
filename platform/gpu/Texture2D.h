// A 2D texture on the thread's GPU context (made, used and destroyed on that thread).
// Pictures are kept top row first: texture row 0 is the picture's top row, also in render
// targets, so a texture coordinate v = 0 is the top edge everywhere (vertex stages that
// place pictures in y-up clip space negate y; see RenderTarget).
//
// Uploads take premultiplied BGRA frames and images straight from their memory (on a
// software renderer a pixel-unpack buffer only adds a copy and fresh pages per frame). A
// frame of another size than the texture holds reallocates the texture first: an upload
// never writes outside the texture's storage. Sampling is linear with clamp-to-edge.
#pragma once

#include "platform/gpu/Gl.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>

namespace vantle {

class PixelBuffer;

class Texture2D {
public:
    Texture2D();
    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    // Storage of the size in `internalFormat` (GL_RGBA8, GL_R8/GL_RG8 for masks, or
    // GL_BGRA_EXT where the context can upload BGRA, which reads back as BGRA as it is)
    // with undefined contents; render targets draw into it.
    void allocate(int width, int height, GLenum internalFormat = GL_RGBA8);

    // Uploads a BGRA frame (or a QImage, converted to premultiplied ARGB32 when it is not
    // already). Returns false and leaves the texture as it was for NV12 frames, empty
    // frames and null images.
    bool upload(const PixelBuffer& frame);
    bool upload(const QImage& image);
    // Uploads `width` x `height` BGRA pixels whose rows are `bytesPerRow` apart
    // (a multiple of 4, at least 4 x width). `announced`: the contents were announced
    // before with markContentsChanged() (an upload put off until the GPU reads them), so
    // the revision stays as it is; only into storage that holdsUploadsOf() that size.
    bool uploadBGRA(const void* pixels, int width, int height, int bytesPerRow, bool announced = false);
    // Whether an upload of a `width` x `height` picture goes into the storage the texture
    // has, with no new storage made.
    bool holdsUploadsOf(int width, int height) const { return holdsUploads_ && width == width_ && height == height_; }
    // Uploads a mask of one or two 8-bit channels per texel (GL_R8 or GL_RG8 storage),
    // rows packed; false for other channel counts or sizes.
    bool uploadMask(const std::uint8_t* texels, int width, int height, int channels);

    // Writes the pixels of `part` of a BGRA frame of this texture's size into the same part
    // of the texture, as they are: only into BGRA storage read without swizzling, and only
    // a part inside the texture. False, changing nothing, otherwise.
    bool writePart(const PixelBuffer& frame, const QRect& part);
    // Whether writePart can write into this texture's storage.
    bool takesFrameParts() const;

    // Copies every texel of `source` into this texture, as they are: only between textures
    // of one size and format read without swizzling, and where the context can copy
    // images (GpuContext::copyImage). False, changing nothing, otherwise.
    bool copyContents(const Texture2D& source);

    GLuint id() const { return texture_; }
    GLenum internalFormat() const { return internalFormat_; }
    int width() const { return width_; }
    int height() const { return height_; }
    QSize size() const { return QSize(width_, height_); }
    bool isEmpty() const { return width_ <= 0 || height_ <= 0; }
    // Times storage was (re)made, for diagnostics.
    int allocationCount() const { return allocations_; }
    // Changes whenever the contents may have changed (an upload, new storage, a render
    // target drawing into it), to a value no texture had before: passes derived from the
    // picture redo their work only when it moves.
    std::uint64_t contentRevision() const { return revision_; }
    void markContentsChanged() const;

    // Binds the texture to texture unit `unit`.
    void bind(int unit) const;

private:
    void remake();
    void setSampling();

    GLuint texture_ = 0;
    GLenum internalFormat_ = GL_RGBA8;
    bool swizzled_ = false;   // red and blue swapped back when sampled (RGBA uploads of BGRA)
    bool holdsUploads_ = false;   // storage made by an upload, in the upload format
    int width_ = 0;
    int height_ = 0;
    int allocations_ = 0;
    mutable std::uint64_t revision_ = 0;
};

} // namespace vantle
