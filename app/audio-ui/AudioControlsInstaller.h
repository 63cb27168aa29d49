// Puts the audio controls into the audio pads: each pad shows its router's inline meter
// and opens the router control panel from its controls button. The composition root
// calls install() once at start and uninstall() when it takes the program apart.
#pragma once

namespace vantle {

struct AudioControlsInstaller {
    static void install();
    static void uninstall();
};

} // namespace vantle
