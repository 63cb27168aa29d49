#include "platform/capture/CaptureSupport.h"

#include <cstdlib>

namespace vantle {

std::optional<QString> CaptureSupport::unavailableReason()
{
    const char* x11 = std::getenv("DISPLAY");
    if (x11 && *x11) return std::nullopt;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland)
        return QStringLiteral("Screen capture on a Wayland session needs the ScreenCast portal, which this "
                              "build does not support; start an X11 session to capture displays and windows.");
    return QStringLiteral("Screen capture needs an X11 display, and none is set (DISPLAY is empty).");
}

} // namespace vantle
