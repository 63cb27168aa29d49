/*
 * Asks an X11 window manager to blur what lies behind part of a window by writing a list of
 * rectangles to a property of that window. Both entry points first get the X connection and check
 * that the root window carries the hint, and do nothing useful elsewhere. Nothing is cached, so
 * each call queries the server anew and sees a window manager that came or went.
 */
#include "platform/windowing/BlurBehind.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace vantle {

namespace {
constexpr const char* hintName = "_KDE_NET_WM_BLUR_BEHIND_REGION";

xcb_connection_t* connection()
{
    // Null when the application does not run on the X11 platform, or before it exists.
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The hint's atom, none while no client on the server has named it.
xcb_atom_t hintAtom(xcb_connection_t* c)
{
    // The 1 asks only for an atom that already exists, so looking does not create it.
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(std::strlen(hintName)), hintName), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

xcb_window_t rootWindow(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// The window manager announces the hints it serves as properties of the root window.
bool announced(xcb_connection_t* c, xcb_atom_t atom)
{
    // An existing atom proves little, since it outlasts the client that named it; the root
    // window's property list decides.
    if (atom == XCB_ATOM_NONE) return false;
    auto* reply = xcb_list_properties_reply(c, xcb_list_properties(c, rootWindow(c)), nullptr);
    if (!reply) return false;
    const xcb_atom_t* atoms = xcb_list_properties_atoms(reply);
    bool found = false;
    for (int i = 0; i < xcb_list_properties_atoms_length(reply) && !found; ++i) found = atoms[i] == atom;
    // Replies are allocated by xcb and freed by the caller; the atom array lies inside this one,
    // so it is released only after the search.
    std::free(reply);
    return found;
}
} // namespace

bool BlurBehind::offered()
{
    xcb_connection_t* c = connection();
    return c && announced(c, hintAtom(c));
}

void BlurBehind::setRegion(QWindow* window, const QRegion& region)
{
    xcb_connection_t* c = connection();
    if (!c || !window) return;
    const xcb_atom_t atom = hintAtom(c);
    if (!announced(c, atom)) return;
    const auto id = xcb_window_t(window->winId());
    // The property is removed rather than written empty, because KWin takes an empty list to mean
    // the whole window.
    if (region.isEmpty()) {
        xcb_delete_property(c, id, atom);
    } else {
        // Rectangles as x, y, width, height in the window's device pixels.
        const qreal scale = window->devicePixelRatio();
        std::vector<std::uint32_t> values;
        for (const QRect& rect : region) {
            // At a scale of 1.5, a rectangle at 10,20 sized 101 by 50 becomes 15,30 sized 152 by
            // 75.
            const QRect pixels(QPoint(qRound(rect.x() * scale), qRound(rect.y() * scale)),
                               QSize(qRound(rect.width() * scale), qRound(rect.height() * scale)));
            values.insert(values.end(), {std::uint32_t(pixels.x()), std::uint32_t(pixels.y()),
                                         std::uint32_t(pixels.width()), std::uint32_t(pixels.height())});
        }
        // The length counts 32-bit values, not rectangles or bytes: two rectangles give 8. Replace
        // mode discards the region set before.
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom, XCB_ATOM_CARDINAL, 32, std::uint32_t(values.size()),
                            values.data());
    }
    // No reply is awaited here, so without a flush the request could sit in xcb's output buffer.
    xcb_flush(c);
}

} // namespace vantle
