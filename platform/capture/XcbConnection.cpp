/*
 * Connects to the X server, finds the chosen screen, asks once which extensions are usable, and
 * then answers atom and property lookups by waiting for the server's reply. Instances come from
 * open(), which hands the constructor a connection already checked for errors; the destructor
 * closes it. The atom cache belongs to one connection and is not guarded by a lock.
 */
#include "platform/capture/XcbConnection.h"

#include "platform/capture/CaptureSupport.h"

#include <xcb/composite.h>
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <cstring>

namespace vantle {

std::unique_ptr<XcbConnection> XcbConnection::open(QString* error)
{
    if (auto reason = CaptureSupport::unavailableReason()) {
        if (error) *error = *reason;
        return nullptr;
    }
    int screenNumber = 0;
    xcb_connection_t* connection = nullptr;
    // An X server busy with other clients now and then drops a connection during its
    // setup; a second attempt then succeeds.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // xcb_connect returns an object even when it fails, and that object must be released too,
        // so the failed one goes before the next attempt replaces it.
        if (connection) xcb_disconnect(connection);
        connection = xcb_connect(nullptr, &screenNumber);
        if (connection && !xcb_connection_has_error(connection)) break;
    }
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection) xcb_disconnect(connection);
        if (error) *error = QStringLiteral("Cannot connect to the X display %1").arg(QString::fromLocal8Bit(std::getenv("DISPLAY")));
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The number comes from the display name: ":0.1" gives 1, so the loop steps once. With a
    // single screen that step brings rem to 0, which means there is no such screen.
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(connection);
        if (error) *error = QStringLiteral("The X display has no screen %1").arg(screenNumber);
        return nullptr;
    }
    // The screen points into setup data that the connection owns, so it stays valid just until the
    // disconnect.
    return std::unique_ptr<XcbConnection>(new XcbConnection(connection, it.data));
}

XcbConnection::XcbConnection(xcb_connection_t* connection, xcb_screen_t* screen)
    : connection_(connection), screen_(screen)
{
    // The extensions' versions must be asked for before their requests are used.
    auto shmCookie = xcb_shm_query_version(connection_);
    auto compositeCookie = xcb_composite_query_version(connection_, 0, 2);
    auto fixesCookie = xcb_xfixes_query_version(connection_, 4, 0);
    auto randrCookie = xcb_randr_query_version(connection_, 1, 5);
    // A null reply means the extension is missing or the request failed, and the flag then stays
    // false. Replies are allocated by xcb and freed here.
    if (auto* reply = xcb_shm_query_version_reply(connection_, shmCookie, nullptr)) {
        hasShm_ = true;
        std::free(reply);
    }
    if (auto* reply = xcb_composite_query_version_reply(connection_, compositeCookie, nullptr)) {
        // Version 0.2 passes by its minor number, 1.0 by its major, and 0.1 fails.
        hasComposite_ = reply->major_version > 0 || reply->minor_version >= 2;
        std::free(reply);
    }
    if (auto* reply = xcb_xfixes_query_version_reply(connection_, fixesCookie, nullptr)) {
        hasXFixes_ = reply->major_version >= 1;
        std::free(reply);
    }
    if (auto* reply = xcb_randr_query_version_reply(connection_, randrCookie, nullptr)) {
        hasRandr_ = reply->major_version > 1 || reply->minor_version >= 5;
        std::free(reply);
    }
}

XcbConnection::~XcbConnection() { xcb_disconnect(connection_); }

// The 0 passed to xcb_intern_atom lets the server create a name it does not know, so XCB_ATOM_NONE
// here means the request failed. That result is not cached, and the next call asks again.
xcb_atom_t XcbConnection::atom(const char* name)
{
    const QByteArray key(name);
    if (auto found = atoms_.find(key); found != atoms_.end()) return found->second;
    auto* reply = xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, std::uint16_t(std::strlen(name)), name),
                                        nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    if (value != XCB_ATOM_NONE) atoms_[key] = value;
    return value;
}

// maxLongs counts units of four bytes: the default 4096 reads at most 16384 bytes, and a longer
// value is cut there.
std::optional<QByteArray> XcbConnection::property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                                  std::uint32_t maxLongs)
{
    if (property == XCB_ATOM_NONE) return std::nullopt;
    auto cookie = xcb_get_property(connection_, 0, window, property, type, 0, maxLongs);
    auto* reply = xcb_get_property_reply(connection_, cookie, nullptr);
    if (!reply) return std::nullopt;
    std::optional<QByteArray> bytes;
    // On a type mismatch the server still replies, with the actual type and no data, hence the
    // comparison. A property that exists but is empty gives an empty array, not nothing.
    if (reply->type != XCB_ATOM_NONE && (type == XCB_ATOM_ANY || reply->type == type)) {
        const int length = xcb_get_property_value_length(reply);
        bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), length);
    }
    std::free(reply);
    return bytes;
}

} // namespace vantle
