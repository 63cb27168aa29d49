/*
 * Applies the two-variable rule to the environment once and keeps the answer for the process.
 */
#include "platform/core/DesktopSession.h"

#include <cstdlib>
#include <cstring>

namespace vantle {

bool DesktopSession::isWayland(const char* waylandDisplay, const char* sessionType)
{
    // An empty WAYLAND_DISPLAY counts as unset, so the session type then decides.
    if (waylandDisplay && *waylandDisplay) return true;
    return sessionType && std::strcmp(sessionType, "wayland") == 0;
}

bool DesktopSession::isWayland()
{
    static const bool wayland = isWayland(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"));
    return wayland;
}

} // namespace vantle
