// Puts the audio controls into the audio pads: each pad shows its router's inline meter,
// opens the router control panel from its controls button, and in the dashboard is the
// input tile. The composition root calls install() once at start and uninstall() when it
// takes the program apart.
#pragma once

namespace vantle {

struct AudioControlsInstaller {
    static void install();
    static void uninstall();
};

} // namespace vantle
