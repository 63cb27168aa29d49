// Puts the virtual camera and the program feed into the running program. At start the
// camera helper's installer is the extension state and the diagnostics show the virtual
// camera's clients, then the sink starts; later the frame tap passes every frame on to the
// virtual camera and feeds the program windows, and the program feed is made to follow the
// screen capture. watchSources() keeps the active sources running while anyone watches the program
// picture. The composition root calls each install step once, and the uninstall steps
// when it takes the program apart. Main thread.
#pragma once

namespace vantle {

class CameraExtensionDevice;
class ProgramFrameSink;
class VirtualCameraSink;

struct OutputInstaller {
    static void installVirtualCamera(VirtualCameraSink& sink);
    static void uninstallVirtualCamera();
    static void installProgramFeed(ProgramFrameSink& downstream);
    static void uninstallProgramFeed();
    // The watcher lives as long as the observer.
    static void watchSources(CameraExtensionDevice& observer);
};

} // namespace vantle
