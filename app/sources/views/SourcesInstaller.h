// Puts the screen capture, the movies and the device frames into the running program: the
// screen capture is the shared one, serves the content-sharing picker and names the
// displays in the Present menu; movies play through the playback host and device frames
// come from the catalogue. The composition root makes them, calls install() once at start
// and uninstall() when it takes the program apart. Main thread.
#pragma once

namespace vantle {

class DeviceFrameCatalogue;
class MoviePlaybackHostImpl;
class ScreenCapture;

struct SourcesInstaller {
    static void install(ScreenCapture& screenCapture, MoviePlaybackHostImpl& movies, DeviceFrameCatalogue& deviceFrames);
    static void uninstall();
};

} // namespace vantle
