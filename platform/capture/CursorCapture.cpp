/*
 * Asks XFixes for the pointer on each update: the place is taken anew every time, the pixels only
 * when the cursor changed.
 */
#include "platform/capture/CursorCapture.h"

#include <xcb/xfixes.h>

#include <cstdlib>
#include <cstring>

namespace vantle {

CursorCapture::CursorCapture(XcbConnection& connection) : connection_(connection) {}

bool CursorCapture::update()
{
    if (!connection_.hasXFixes()) return false;
    auto* reply = xcb_xfixes_get_cursor_image_reply(connection_.get(), xcb_xfixes_get_cursor_image(connection_.get()),
                                                    nullptr);
    if (!reply) return false;
    // The reply's x and y are the hot spot's place: at 100,200 with a hot spot of 4,6 the image
    // starts at 96,194.
    topLeft_ = QPoint(reply->x - reply->xhot, reply->y - reply->yhot);
    // The image only changes with its serial; the copy is skipped otherwise.
    if (reply->cursor_serial != serial_ || image_.isNull()) {
        serial_ = reply->cursor_serial;
        const int width = reply->width, height = reply->height;
        image_ = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
        const std::uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(reply);
        // A reply holding fewer pixels than its size needs leaves a null image, so update()
        // returns false and the next call tries the copy again, even for the same serial.
        if (width > 0 && height > 0 && xcb_xfixes_get_cursor_image_cursor_image_length(reply) >= width * height)
            for (int y = 0; y < height; ++y) std::memcpy(image_.scanLine(y), pixels + y * width, size_t(width) * 4);
        else
            image_ = QImage();
    }
    std::free(reply);
    return !image_.isNull();
}

} // namespace vantle
