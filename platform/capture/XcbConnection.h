// One connection to the X server, owned by one capture object and used from one thread
// at a time. Private to this library: nothing above platform/ sees xcb.
#pragma once

#include <QByteArray>
#include <QString>

#include <xcb/xcb.h>

#include <map>
#include <memory>
#include <optional>

namespace vantle {

class XcbConnection {
public:
    // Nothing (and the reason in `error`) when no X server can be reached.
    static std::unique_ptr<XcbConnection> open(QString* error);
    ~XcbConnection();

    XcbConnection(const XcbConnection&) = delete;
    XcbConnection& operator=(const XcbConnection&) = delete;

    xcb_connection_t* get() const { return connection_; }
    xcb_screen_t* screen() const { return screen_; }
    xcb_window_t root() const { return screen_->root; }
    bool hasError() const { return xcb_connection_has_error(connection_) != 0; }

    xcb_atom_t atom(const char* name);
    // The property's bytes, or nothing when the window has no such property (or is gone).
    std::optional<QByteArray> property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                       std::uint32_t maxLongs = 4096);

    bool hasShm() const { return hasShm_; }
    bool hasComposite() const { return hasComposite_; }
    bool hasXFixes() const { return hasXFixes_; }
    bool hasRandr() const { return hasRandr_; }

private:
    XcbConnection(xcb_connection_t* connection, xcb_screen_t* screen);

    xcb_connection_t* connection_;
    xcb_screen_t* screen_;
    std::map<QByteArray, xcb_atom_t> atoms_;
    bool hasShm_ = false;
    bool hasComposite_ = false;
    bool hasXFixes_ = false;
    bool hasRandr_ = false;
};

} // namespace vantle
