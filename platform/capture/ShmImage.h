// A System V shared-memory segment attached to the X server, into which GetImage writes
// a ZPixmap rectangle without going through the socket. Private to this library.
#pragma once

#include "platform/capture/XcbConnection.h"

#include <QImage>
#include <QRect>

#include <xcb/shm.h>

namespace vantle {

class ShmImage {
public:
    explicit ShmImage(XcbConnection& connection);
    ~ShmImage();

    ShmImage(const ShmImage&) = delete;
    ShmImage& operator=(const ShmImage&) = delete;

    // Reads `rect` of `drawable` (32 bits per pixel) into the segment, growing it when
    // needed. False, with the reason in `error`, when the drawable is gone, the rectangle
    // leaves it or the server refuses.
    bool read(xcb_drawable_t drawable, const QRect& rect, QString* error);
    // The pixels last read, valid until the next read: RGB32 for depth-24 drawables
    // (the padding byte is not alpha), premultiplied ARGB32 for depth 32.
    QImage image() const;

private:
    bool reserve(std::size_t bytes, QString* error);
    void release();

    XcbConnection& connection_;
    xcb_shm_seg_t segment_ = 0;
    int shmId_ = -1;
    std::uint8_t* data_ = nullptr;
    std::size_t capacity_ = 0;
    QSize size_;
    int depth_ = 24;
};

} // namespace vantle
