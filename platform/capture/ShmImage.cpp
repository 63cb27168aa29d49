/*
 * Fetches a rectangle of a drawable through memory shared with the X server. read() has reserve()
 * provide a large enough segment, waits for the server to fill it and notes size and depth, from
 * which image() wraps the same bytes. The segment is kept between reads and replaced only when a
 * larger one is needed.
 */
#include "platform/capture/ShmImage.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>

namespace vantle {

ShmImage::ShmImage(XcbConnection& connection) : connection_(connection) {}

ShmImage::~ShmImage() { release(); }

void ShmImage::release()
{
    // `data_` is set only after the server has attached the segment too, so a non-null value means
    // both sides have to detach.
    if (data_) {
        xcb_shm_detach(connection_.get(), segment_);
        xcb_flush(connection_.get());
        shmdt(data_);
    }
    data_ = nullptr;
    capacity_ = 0;
}

bool ShmImage::reserve(std::size_t bytes, QString* error)
{
    // Smaller areas reuse the segment. For a larger one the old segment goes first, so a failure
    // below leaves capacity 0 and the next call tries afresh.
    if (bytes <= capacity_) return true;
    release();
    shmId_ = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (shmId_ < 0) {
        if (error) *error = QStringLiteral("Cannot make a shared-memory segment of %1 bytes").arg(bytes);
        return false;
    }
    void* mapped = shmat(shmId_, nullptr, 0);
    if (mapped == reinterpret_cast<void*>(-1)) {
        shmctl(shmId_, IPC_RMID, nullptr);
        if (error) *error = QStringLiteral("Cannot map the shared-memory segment");
        return false;
    }
    segment_ = xcb_generate_id(connection_.get());
    // The check waits for the server's verdict, so the segment is marked for removal only after
    // the server has attached it or refused.
    auto* attachError = xcb_request_check(connection_.get(),
                                          xcb_shm_attach_checked(connection_.get(), segment_, std::uint32_t(shmId_), 0));
    // Marked for removal at once: the segment goes away with the last detach, even when
    // the process dies.
    shmctl(shmId_, IPC_RMID, nullptr);
    if (attachError) {
        std::free(attachError);
        shmdt(mapped);
        if (error) *error = QStringLiteral("The X server cannot attach the shared-memory segment");
        return false;
    }
    data_ = static_cast<std::uint8_t*>(mapped);
    capacity_ = bytes;
    return true;
}

bool ShmImage::read(xcb_drawable_t drawable, const QRect& rect, QString* error)
{
    if (rect.isEmpty()) {
        if (error) *error = QStringLiteral("Nothing to capture: the area is empty");
        return false;
    }
    // Four bytes a pixel: 1920 x 1080 needs 8,294,400 bytes. The factors are widened before
    // multiplying, so the product is not formed in int.
    if (!reserve(std::size_t(rect.width()) * std::size_t(rect.height()) * 4, error)) return false;
    xcb_generic_error_t* failure = nullptr;
    auto cookie = xcb_shm_get_image(connection_.get(), drawable, std::int16_t(rect.x()), std::int16_t(rect.y()),
                                    std::uint16_t(rect.width()), std::uint16_t(rect.height()), ~0u,
                                    XCB_IMAGE_FORMAT_Z_PIXMAP, segment_, 0);
    auto* reply = xcb_shm_get_image_reply(connection_.get(), cookie, &failure);
    if (!reply) {
        if (error)
            *error = failure ? QStringLiteral("The X server refused the capture (error %1)").arg(failure->error_code)
                             : QStringLiteral("The X connection is broken");
        std::free(failure);
        return false;
    }
    depth_ = reply->depth;
    size_ = rect.size();
    std::free(reply);
    return true;
}

QImage ShmImage::image() const
{
    if (!data_ || size_.isEmpty()) return {};
    // No pixels are copied: the image points into the segment and must not outlive it.
    return QImage(data_, size_.width(), size_.height(), size_.width() * 4,
                  depth_ == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

} // namespace vantle
