// How this desktop session lets the program capture displays and windows, decided from
// the session in one place. On X11 the program lists displays and windows and reads them
// itself; on a Wayland session (DesktopSession: XWayland's display there shows only the
// other XWayland clients) it can list nothing, and the desktop's ScreenCast portal lets
// the user choose in the desktop's own dialog what is shared.
#pragma once

#include <QString>

#include <optional>

namespace vantle {

class CaptureSupport {
public:
    enum class Session { x11, screenCastPortal, none };

    // From WAYLAND_DISPLAY, XDG_SESSION_TYPE and DISPLAY.
    static Session session();

    // Nothing when the program can list and read the X display itself; otherwise why not.
    static std::optional<QString> unavailableReason();
};

} // namespace vantle
