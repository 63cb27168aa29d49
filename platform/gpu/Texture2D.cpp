/*
 * Makes, fills and copies GL 2D textures, and keeps the recorded size, format, swizzle flag and
 * revision in step with the storage they describe. uploadBGRA() reuses its storage while the size
 * stays the same and remakes it otherwise; uploadMask() gets its storage from allocate(), which
 * clears the upload flag so that the next BGRA upload makes its own. writePart() and
 * copyContents() write only into storage that already exists and fits. A change of contents moves
 * the revision, except for an upload announced earlier.
 */
#include "platform/gpu/Texture2D.h"

#include "platform/gpu/GpuContext.h"
#include "platform/media/PixelBuffer.h"

#include <QtGlobal>

#include <atomic>


namespace vantle {

namespace {

// Ends the process instead of returning an error, because GL calls with no current context have no
// defined result. A context that is current on another thread does not count.
const GpuContext& requireContext()
{
    const GpuContext* context = GpuContext::ofThisThread();
    if (!context || !context->isCurrent()) qFatal("A GPU texture was used without a current GPU context on this thread");
    return *context;
}

} // namespace

Texture2D::Texture2D()
{
    requireContext();
    glGenTextures(1, &texture_);
}

Texture2D::~Texture2D()
{
    glDeleteTextures(1, &texture_);
}

// The caller must bind the new name, make its storage and set its sampling again, since all of
// that went with the old texture. An id() read before this call no longer names this texture.
void Texture2D::remake()
{
    // Immutable storage cannot change size, so a new size needs a new texture name.
    glDeleteTextures(1, &texture_);
    glGenTextures(1, &texture_);
    ++allocations_;
    markContentsChanged();
}

// Acts on whatever is bound to GL_TEXTURE_2D, so the texture must be bound first. GL's default
// minifying filter reads mipmaps, and a texture given only level 0 by glTexImage2D would be
// incomplete with it.
void Texture2D::setSampling()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void Texture2D::allocate(int width, int height, GLenum internalFormat)
{
    requireContext();
    if (width <= 0 || height <= 0) qFatal("A texture of %dx%d pixels was asked for", width, height);
    remake();
    glBindTexture(GL_TEXTURE_2D, texture_);
    if (internalFormat == GL_BGRA_EXT) {
        // The BGRA extension names no sized format for immutable storage.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, width, height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, nullptr);
    } else {
        glTexStorage2D(GL_TEXTURE_2D, 1, internalFormat, width, height);
    }
    setSampling();
    internalFormat_ = internalFormat;
    // Makes the next uploadBGRA() build new storage even at the same size, since this storage may
    // have another format and has no swizzle.
    holdsUploads_ = false;
    swizzled_ = false;
    width_ = width;
    height_ = height;
}

bool Texture2D::upload(const PixelBuffer& frame)
{
    if (frame.format() != PixelFormat::BGRA || !frame.geometry().isValid()) return false;
    return uploadBGRA(frame.planeData(0), frame.width(), frame.height(), frame.bytesPerRow(0));
}

bool Texture2D::upload(const QImage& image)
{
    if (image.isNull()) return false;
    // ARGB32 premultiplied is B, G, R, A in memory on little-endian machines.
    if (image.format() == QImage::Format_ARGB32_Premultiplied)
        return uploadBGRA(image.constBits(), image.width(), image.height(), int(image.bytesPerLine()));
    // The copy has to outlive the upload call, because constBits() points into it.
    const QImage converted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return uploadBGRA(converted.constBits(), converted.width(), converted.height(), int(converted.bytesPerLine()));
}

bool Texture2D::uploadBGRA(const void* pixels, int width, int height, int bytesPerRow, bool announced)
{
    const GpuContext& context = requireContext();
    // GL takes the row length in whole pixels, hence the multiple of 4. A row of 100 pixels needs
    // at least 400 bytes; with 416 the row length becomes 104 and GL skips 4 pixels after each
    // row.
    if (!pixels || width <= 0 || height <= 0 || bytesPerRow < 4 * width || bytesPerRow % 4 != 0) return false;
    // New storage would move the revision that was already announced, so an announced upload that
    // does not fit is refused.
    if (announced && !holdsUploadsOf(width, height)) return false;

    // With the BGRA extension the bytes go in as they are; without it they go in as RGBA
    // and the texture swaps red and blue back when sampled.
    const bool bgra = context.canUploadBGRA();
    const GLenum format = bgra ? GL_BGRA_EXT : GL_RGBA;
    if (!holdsUploads_ || width != width_ || height != height_) {
        remake();
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexImage2D(GL_TEXTURE_2D, 0, bgra ? GL_BGRA_EXT : GL_RGBA8, width, height, 0, format, GL_UNSIGNED_BYTE,
                     nullptr);
        setSampling();
        // A pixel with bytes 10, 20, 30, 255 (blue first) lands with 10 in the red channel and 30
        // in the blue one; the swizzle makes a shader read red 30 and blue 10.
        if (!bgra) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_BLUE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_RED);
        }
        swizzled_ = !bgra;
        internalFormat_ = bgra ? GL_BGRA_EXT : GL_RGBA8;
        holdsUploads_ = true;
        width_ = width;
        height_ = height;
    }

    // GL copies client memory before glTexSubImage2D returns, so the caller's frame may
    // go back to its pool right after.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, bytesPerRow / 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, pixels);
    // The row length is state of the whole context: left set, it would skew the rows of
    // uploadMask(), which relies on 0.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (!announced) markContentsChanged();
    return true;
}

bool Texture2D::uploadMask(const std::uint8_t* texels, int width, int height, int channels)
{
    requireContext();
    if (!texels || width <= 0 || height <= 0 || (channels != 1 && channels != 2)) return false;
    const GLenum internalFormat = channels == 1 ? GL_R8 : GL_RG8;
    if (holdsUploads_ || internalFormat_ != internalFormat || width != width_ || height != height_)
        allocate(width, height, internalFormat);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Rows are packed, so the alignment must be 1: with 4, GL would step 8 bytes for a row of 5
    // one-channel texels.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, channels == 1 ? GL_RED : GL_RG, GL_UNSIGNED_BYTE, texels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    markContentsChanged();
    return true;
}

bool Texture2D::takesFrameParts() const
{
    return requireContext().canUploadBGRA() && internalFormat_ == GL_BGRA_EXT && !swizzled_;
}

bool Texture2D::writePart(const PixelBuffer& frame, const QRect& part)
{
    if (!takesFrameParts() || frame.format() != PixelFormat::BGRA || frame.bytesPerRow(0) % 4 != 0 ||
        frame.width() != width_ || frame.height() != height_ || part.isEmpty() || !QRect(0, 0, width_, height_).contains(part))
        return false;
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, frame.bytesPerRow(0) / 4);
    // Address of the part's top left pixel: a part at x 10, y 2 in rows of 416 bytes starts 2 *
    // 416 + 10 * 4 = 872 bytes in.
    const std::uint8_t* first = frame.planeData(0) + std::size_t(part.y()) * frame.bytesPerRow(0) + std::size_t(part.x()) * 4;
    glTexSubImage2D(GL_TEXTURE_2D, 0, part.x(), part.y(), part.width(), part.height(), GL_BGRA_EXT, GL_UNSIGNED_BYTE, first);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    markContentsChanged();
    return true;
}

bool Texture2D::copyContents(const Texture2D& source)
{
    const GpuContext& context = requireContext();
    // The copy moves stored texels but not the swizzle setting, so a swizzled texture on either
    // side would show red and blue exchanged or needs other rules; both are refused.
    if (!context.copyImage() || source.isEmpty() || source.size() != size() || source.internalFormat_ != internalFormat_ ||
        source.swizzled_ || swizzled_)
        return false;
    context.copyImage()(source.texture_, GL_TEXTURE_2D, 0, 0, 0, 0, texture_, GL_TEXTURE_2D, 0, 0, 0, 0, width_, height_, 1);
    markContentsChanged();
    return true;
}

void Texture2D::markContentsChanged() const
{
    // One counter serves the textures of all threads, hence the atomic. It hands out 1 first, so 0
    // stays the mark of a texture whose contents were never set.
    static std::atomic<std::uint64_t> next{0};
    revision_ = ++next;
}

// Leaves `unit` active, so a later upload binds its texture on that unit too.
void Texture2D::bind(int unit) const
{
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, texture_);
}

} // namespace vantle
