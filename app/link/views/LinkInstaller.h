// Puts the webcam-app server into the running program: a camera that names itself gets
// the control values stored for it, a device's clock sets the capture-camera statistics'
// clock, and the server is the one the rest of the program reaches. The composition root
// makes the server and calls install() once at start, uninstall() when it takes the
// program apart. The companion apps' other parts (the server's cameras, the toolbar
// buttons, the drawing app's commands and reference frames) are types of this folder.
#pragma once

namespace vantle {

class VeskoNetworkServer;

struct LinkInstaller {
    static void install(VeskoNetworkServer& server);
    static void uninstall();
};

} // namespace vantle
