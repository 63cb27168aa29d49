// Which desktop session the program's synthetic keystrokes go through, decided once for
// the process from the session's environment. A Wayland session (WAYLAND_DISPLAY set, or
// XDG_SESSION_TYPE "wayland") takes them through the desktop portal's RemoteDesktop
// keyboard, even where XWayland also gives an X display: XTest there reaches only other
// XWayland clients. Any other session is X11, where they go through XTest.
#pragma once

namespace vantle {

class InputSession {
public:
    enum class Kind { x11, wayland };

    // Read from the environment on the first call; the same answer afterwards.
    static Kind current();
    // The rule itself, for the given values of WAYLAND_DISPLAY and XDG_SESSION_TYPE.
    static Kind of(const char* waylandDisplay, const char* sessionType);
};

} // namespace vantle
