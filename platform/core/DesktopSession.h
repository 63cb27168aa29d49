// Whether the program runs in a Wayland desktop session, decided from the session's
// environment: WAYLAND_DISPLAY set, or XDG_SESSION_TYPE "wayland". Such a session counts as
// Wayland even where XWayland also gives an X display, since an X client there sees and
// reaches only the other XWayland clients, not the desktop. Capture and synthetic keys
// both take their way from this one answer.
#pragma once

namespace vantle {

class DesktopSession {
public:
    // Read from the environment on the first call; the same answer afterwards.
    static bool isWayland();
    // The rule itself, for the given values of WAYLAND_DISPLAY and XDG_SESSION_TYPE.
    static bool isWayland(const char* waylandDisplay, const char* sessionType);
};

} // namespace vantle
