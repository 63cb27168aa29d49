// Asks the desktop to blur what lies behind parts of a translucent window, where the
// window manager offers it: on X11 a window manager that announces the blur-behind hint
// (_KDE_NET_WM_BLUR_BEHIND_REGION on the root window) blurs the rectangles the window
// lists in that property. Elsewhere (other window managers, Wayland) nothing is asked and
// the window stays plainly translucent. Main thread only.
#pragma once

#include <QRegion>

class QWindow;

namespace vantle {

struct BlurBehind {
    // Whether the window manager offers the hint now.
    static bool offered();
    // Blurs behind `region` (in the window's own coordinates) from now on; an empty region
    // takes the hint away. Does nothing where the hint is not offered.
    static void setRegion(QWindow* window, const QRegion& region);
};

} // namespace vantle
