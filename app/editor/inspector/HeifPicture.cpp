/*
 * Wraps a libheif context and the handle of a file's primary image. The constructor checks the
 * signature, parses the bytes and fetches the handle; a failure at any step leaves handle_ null,
 * which size() and read() answer with an empty result. Pixels are decoded only in read(), anew on
 * each call, so size() needs no decoding.
 */
#include "app/editor/inspector/HeifPicture.h"

#include <libheif/heif.h>

namespace vantle {

bool HeifPicture::recognises(const QByteArray& bytes)
{
    // The file type box begins with a 4-byte size, the 4 letters "ftyp" and a 4-byte brand, 12
    // bytes in all.
    if (bytes.size() < 12) return false;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    const int length = int(std::min<qsizetype>(bytes.size(), 64));
    return heif_check_filetype(data, length) == heif_filetype_yes_supported;
}

HeifPicture::HeifPicture(const QByteArray& bytes)
{
    if (!recognises(bytes)) return;
    context_ = heif_context_alloc();
    if (!context_) return;
    if (heif_context_read_from_memory_without_copy(context_, bytes.constData(), size_t(bytes.size()), nullptr).code
        != heif_error_Ok)
        return;
    if (heif_context_get_primary_image_handle(context_, &handle_).code != heif_error_Ok) handle_ = nullptr;
}

HeifPicture::~HeifPicture()
{
    // Released in the reverse order of creation; either may be null after a failed constructor
    // step.
    if (handle_) heif_image_handle_release(handle_);
    if (context_) heif_context_free(context_);
}

QSize HeifPicture::size() const
{
    if (!handle_) return {};
    return {heif_image_handle_get_width(handle_), heif_image_handle_get_height(handle_)};
}

QImage HeifPicture::read() const
{
    if (!handle_) return {};
    const bool alpha = heif_image_handle_has_alpha_channel(handle_);
    heif_image* decoded = nullptr;
    if (heif_decode_image(handle_, &decoded, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr)
            .code
        != heif_error_Ok)
        return {};
    std::unique_ptr<heif_image, decltype(&heif_image_release)> image(decoded, &heif_image_release);
    int stride = 0;
    const uint8_t* pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_primary_width(image.get());
    const int height = heif_image_get_primary_height(image.get());
    if (!pixels || width <= 0 || height <= 0) return {};
    // Wraps libheif's plane, then copies it out before the plane is released.
    const QImage wrapped(pixels, width, height, stride, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    // The target format differs from the wrapped one in both cases, so the conversion makes a new
    // image; equal formats would share libheif's memory.
    return wrapped.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

} // namespace vantle
