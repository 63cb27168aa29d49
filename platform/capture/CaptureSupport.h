// Whether this desktop session lets the program capture displays and windows itself.
// Capture is built on X11 (also XWayland); a pure Wayland session only offers capture
// through the ScreenCast portal, which this program does not use.
#pragma once

#include <QString>

#include <optional>

namespace vantle {

class CaptureSupport {
public:
    // Nothing when capture can run; otherwise the reason to show the user.
    static std::optional<QString> unavailableReason();
};

} // namespace vantle
