/*
 * Chooses the way to capture from the environment on every call, and turns each answer but X11
 * into a message for the user.
 */
#include "platform/capture/CaptureSupport.h"

#include "platform/core/DesktopSession.h"

#include <cstdlib>

namespace vantle {

namespace {

// A variable set to the empty string counts as unset, so an empty DISPLAY gives none, not x11.
bool isSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

CaptureSupport::Session CaptureSupport::session()
{
    // Read each time (not once, as the keys' way is): tests of both ways share a process.
    if (DesktopSession::isWayland(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE")))
        return Session::screenCastPortal;
    // Tested after Wayland, because a Wayland session with XWayland sets DISPLAY too and would
    // otherwise be taken for X11.
    if (isSet("DISPLAY")) return Session::x11;
    return Session::none;
}

std::optional<QString> CaptureSupport::unavailableReason()
{
    switch (session()) {
    case Session::x11: return std::nullopt;
    case Session::screenCastPortal:
        return QStringLiteral("On a Wayland session the program cannot list displays and windows: the desktop's "
                              "ScreenCast portal asks in its own dialog what to share.");
    case Session::none: break;
    }
    return QStringLiteral("Screen capture needs an X11 display or a Wayland session, and neither is set "
                          "(DISPLAY and WAYLAND_DISPLAY are empty).");
}

} // namespace vantle
