// Puts the webcam-app server into the running program: a camera that names itself gets
// the control values stored for it, a device's clock sets the capture-camera statistics'
// clock, and the server is the one the rest of the program reaches. The composition root
// makes the server and calls install() once at start, uninstall() when it takes the
// program apart. installDrawingApp() makes the drawing-app client, which the root owns,
// and makes it the one the program reaches; uninstallDrawingApp() takes it out again. The
// companion apps' other parts (the server's cameras, the toolbar buttons, the drawing
// app's commands and reference frames) are types of this folder.
#pragma once

#include <memory>

namespace vantle {

class DraftoraClientImpl;
class DrawingAppCommands;
class VeskoNetworkServer;

struct LinkInstaller {
    static void install(VeskoNetworkServer& server);
    static void uninstall();
    static std::unique_ptr<DraftoraClientImpl> installDrawingApp(DrawingAppCommands& commands);
    static void uninstallDrawingApp();
};

} // namespace vantle
