// The diagnostics of the "Debug Panel" window: virtual-camera clients and streams, audio,
// video sources and screen capture. The subsystems that own those models fill it in.
#pragma once

#include <QWidget>

namespace vantle {

class AudioState;
class DebugInfo;
class ScreenCaptureState;
class VideoSourcesState;

class DebugInfoWindow : public QWidget {
    Q_OBJECT
public:
    DebugInfoWindow(DebugInfo& debugInfo, AudioState& audioState, VideoSourcesState& videoSourcesState,
                    ScreenCaptureState& screenCaptureState, QWidget* parent = nullptr);

private:
    DebugInfo& debugInfo_;
    AudioState& audioState_;
    VideoSourcesState& videoSourcesState_;
    ScreenCaptureState& screenCaptureState_;
};

} // namespace vantle
