// The entries from which the speaker picks the main camera: one checkable entry per
// video source not hidden in its settings (checked for the remembered camera; a webcam-app
// camera set off by a divider and followed by its sub-sources, the remembered one
// marked), and, when the remembered camera is not connected, a warning entry naming it. Choosing an
// entry, checked or not, makes that source the main camera and remembers it. Rebuilt
// each time the menu opens, so it follows cameras that come and go. Main thread.
#pragma once

class QMenu;

namespace vantle {

class Settings;
class VideoSourcesState;

class MainCameraMenuContent {
public:
    // Replaces the entries of `menu`.
    static void fill(QMenu& menu, VideoSourcesState& videoSourcesState, Settings& settings);
    // Fills `menu` afresh each time it is about to show.
    static void follow(QMenu& menu, VideoSourcesState& videoSourcesState, Settings& settings);
};

} // namespace vantle
