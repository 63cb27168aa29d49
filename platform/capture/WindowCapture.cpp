/*
 * Grabs one window through its off-screen pixmap. open() redirects the window and names that
 * pixmap; each grab() then asks for the window's current size and place, names the pixmap again if
 * needed and reads it into shared memory. The image returned lies in that memory, so the next grab
 * overwrites it and a caller who keeps it must copy it.
 */
#include "platform/capture/WindowCapture.h"

#include <xcb/composite.h>

#include <cstdlib>

namespace vantle {

WindowCapture::WindowCapture(XcbConnection& connection, xcb_window_t window)
    : connection_(connection), window_(window), shm_(connection)
{
}

WindowCapture::~WindowCapture()
{
    if (pixmap_) xcb_free_pixmap(connection_.get(), pixmap_);
    // Our redirection ends with our connection anyway; said here so that a long-lived
    // connection does not keep the window redirected.
    if (redirected_) xcb_composite_unredirect_window(connection_.get(), window_, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    xcb_flush(connection_.get());
}

bool WindowCapture::open(QString* error)
{
    if (!connection_.hasComposite()) {
        if (error) *error = QStringLiteral("The X server has no Composite extension: windows cannot be captured");
        return false;
    }
    auto* failure = xcb_request_check(connection_.get(), xcb_composite_redirect_window_checked(
                                                              connection_.get(), window_, XCB_COMPOSITE_REDIRECT_AUTOMATIC));
    if (failure) {
        // BadAccess means another client (a compositing manager) redirected it manually;
        // its pixmap can still be named.
        const bool alreadyRedirected = failure->error_code == XCB_ACCESS;
        std::free(failure);
        if (!alreadyRedirected) {
            if (error) *error = QStringLiteral("The window %1 cannot be captured (it does not exist)").arg(window_);
            return false;
        }
    } else {
        // Set only when our own request succeeded, so the destructor does not try to undo another
        // client's redirection.
        redirected_ = true;
    }
    return nameBackingPixmap(error);
}

bool WindowCapture::nameBackingPixmap(QString* error)
{
    // A name stays bound to the pixmap it was given for, so each call frees the old one and takes
    // a new id. On failure `pixmap_` is 0: the destructor has nothing to free and the next grab()
    // tries again.
    if (pixmap_) xcb_free_pixmap(connection_.get(), pixmap_);
    pixmap_ = xcb_generate_id(connection_.get());
    auto* failure = xcb_request_check(connection_.get(),
                                      xcb_composite_name_window_pixmap_checked(connection_.get(), window_, pixmap_));
    if (failure) {
        std::free(failure);
        pixmap_ = 0;
        if (error) *error = QStringLiteral("The window %1 has no picture to capture (not mapped)").arg(window_);
        return false;
    }
    auto* geometry = xcb_get_geometry_reply(connection_.get(), xcb_get_geometry(connection_.get(), pixmap_), nullptr);
    // The size is asked of the pixmap itself, since the window may have been resized meanwhile.
    // Without an answer it is invalid, so ShmImage::read() reports an empty area and the next
    // grab() names the pixmap anew.
    pixmapSize_ = geometry ? QSize(geometry->width, geometry->height) : QSize();
    std::free(geometry);
    return true;
}

QImage WindowCapture::grab(QString* error, bool* closed)
{
    if (closed) *closed = false;
    // Both requests go out before either reply is awaited, which costs one round trip instead of
    // two.
    auto geometryCookie = xcb_get_geometry(connection_.get(), window_);
    auto originCookie = xcb_translate_coordinates(connection_.get(), window_, connection_.root(), 0, 0);
    auto* geometry = xcb_get_geometry_reply(connection_.get(), geometryCookie, nullptr);
    auto* origin = xcb_translate_coordinates_reply(connection_.get(), originCookie, nullptr);
    // Either reply missing is taken as the window being gone. Both pointers are freed because one
    // of them may have arrived; free() accepts null.
    if (!geometry || !origin) {
        std::free(geometry);
        std::free(origin);
        if (closed) *closed = true;
        if (error) *error = QStringLiteral("The captured window %1 was closed").arg(window_);
        return {};
    }
    const QSize size(geometry->width, geometry->height);
    origin_ = QPoint(origin->dst_x, origin->dst_y);
    std::free(geometry);
    std::free(origin);
    // A resized window gets a new backing pixmap; the old name keeps the old picture.
    if (!pixmap_ || size != pixmapSize_) {
        // A window that still exists but is unmapped fails here, giving a null image with `closed`
        // left false, so the caller can tell it from a closed one.
        if (!nameBackingPixmap(error)) return {};
    }
    if (!shm_.read(pixmap_, QRect(QPoint(0, 0), pixmapSize_), error)) return {};
    return shm_.image();
}

} // namespace vantle
