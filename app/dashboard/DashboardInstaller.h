// Puts the presenting views into the running program: the drawing-app button's popover,
// the teleprompter window's content, the navigation bars, the welcome window's landing,
// the menu-bar popover's dashboard and the camera preview's views (the scene renderer's
// debug view, the presenting dashboard beside the picture, the delay calibration over it,
// the virtual camera's presence and the grab of the document window). The composition
// root makes the parts named here, calls install() once at start and uninstall() when it
// takes the program apart. Main thread.
#pragma once

namespace vantle {

class DraftoraClientImpl;
class SceneRenderer;
class VideoSources;
class WidgetWindowGrab;

struct DashboardInstaller {
    static void install(DraftoraClientImpl& drawingApp, VideoSources& videoSources, SceneRenderer& renderer,
                        WidgetWindowGrab& windowGrab);
    static void uninstall();
};

} // namespace vantle
