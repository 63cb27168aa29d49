// Reads one window's own pixels, even where other windows cover it: the window is
// redirected off-screen through Composite (automatic redirection, so it still shows on
// screen as before) and its backing pixmap is read through MIT-SHM. The pixmap is named
// again whenever the window's size changes. Private to this library.
#pragma once

#include "platform/capture/ShmImage.h"

#include <QSize>

namespace vantle {

class WindowCapture {
public:
    WindowCapture(XcbConnection& connection, xcb_window_t window);
    ~WindowCapture();

    WindowCapture(const WindowCapture&) = delete;
    WindowCapture& operator=(const WindowCapture&) = delete;

    // False, with the reason, when the window does not exist or cannot be redirected.
    bool open(QString* error);
    // The whole window, or a null image with the reason in `error` (the window closed,
    // was unmapped, ...). `closed` is set when the window no longer exists.
    QImage grab(QString* error, bool* closed);
    // Where the window is on the X screen, as of the last grab.
    QPoint screenOrigin() const { return origin_; }

private:
    bool nameBackingPixmap(QString* error);

    XcbConnection& connection_;
    xcb_window_t window_;
    xcb_pixmap_t pixmap_ = 0;
    QSize pixmapSize_;
    QPoint origin_;
    bool redirected_ = false;
    ShmImage shm_;
};

} // namespace vantle
