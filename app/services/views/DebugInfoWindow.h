// The content of the "Debug Panel" window: a read-only list of five sections showing,
// live, the virtual camera's readers, the active cameras and screen shares, the
// process's resource charts and the audio synchronisation view. It owns nothing and
// rebuilds its rows whenever one of the observed shared objects announces a change.
// Main thread only.
#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace vantle {

class AudioState;
class DebugInfo;
class Quantaro;
class ScreenCaptureState;
class VideoSourcesState;

class DebugInfoWindow : public QWidget {
    Q_OBJECT
public:
    // Bound to the shared instances.
    explicit DebugInfoWindow(QWidget* parent = nullptr);
    DebugInfoWindow(DebugInfo& debugInfo, AudioState& audioState, VideoSourcesState& videoSourcesState,
                    ScreenCaptureState& screenCaptureState, QWidget* parent = nullptr);

    // What the "Audio Sync" section shows, made by the audio controls (their view of the
    // audio synchronisation); without one the section holds only its header.
    using AudioSyncViewFactory = std::function<QWidget*(AudioState&)>;
    static void setAudioSyncViewFactory(AudioSyncViewFactory factory);

    // The "Clients" list as shown: "[12, 34]", "[]" with none.
    static QString clientsText(const std::vector<std::int32_t>& processIdentifiers);
    // The note beside the active answer: the helper's connection and its reader count.
    static QString stateText(bool connected, int activeStreams);

    Quantaro* metricsView() const { return metrics_; }
    // Room for the three charts side by side.
    QSize sizeHint() const override;

private:
    void refreshCameraExtension();
    void refreshCameras();
    void refreshScreenShares();

    DebugInfo& debugInfo_;
    AudioState& audioState_;
    VideoSourcesState& videoSourcesState_;
    ScreenCaptureState& screenCaptureState_;
    QLabel* clients_ = nullptr;
    QLabel* active_ = nullptr;
    QLabel* helperState_ = nullptr;
    QVBoxLayout* cameraRows_ = nullptr;
    QVBoxLayout* screenShareRows_ = nullptr;
    Quantaro* metrics_ = nullptr;
};

} // namespace vantle
