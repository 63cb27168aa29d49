/*
 * Leaves the decision to DesktopSession::isWayland and turns its answer into a Kind; anything not
 * Wayland counts as X11.
 */
#include "platform/input/InputSession.h"

#include "platform/core/DesktopSession.h"

namespace vantle {

InputSession::Kind InputSession::of(const char* waylandDisplay, const char* sessionType)
{
    return DesktopSession::isWayland(waylandDisplay, sessionType) ? Kind::wayland : Kind::x11;
}

InputSession::Kind InputSession::current() { return DesktopSession::isWayland() ? Kind::wayland : Kind::x11; }

} // namespace vantle
