// The main camera in the editor's previews: follows the video sources' main camera and,
// while it is a capture device, keeps a CaptureVideoPreviewView of that device in the
// host widget (the view shows the device's own frames; nothing opens it a second time).
// Other kinds of camera give no view here; the host then shows noPictureColor. The host
// places the view whenever it comes or goes. Main thread.
#pragma once

#include <QColor>
#include <QObject>

namespace vantle {

class CaptureVideoPreviewView;
class SourceSelection;
class VideoSourcesState;

class MainCameraFeed : public QObject {
    Q_OBJECT
public:
    MainCameraFeed(VideoSourcesState& videoSourcesState, QWidget* host);
    ~MainCameraFeed() override;

    // What the previews show where the camera has no picture: dark, but apart from black,
    // so the preview's shape still shows.
    static QColor noPictureColor() { return QColor(0x1c, 0x1c, 0x1e); }

    // The host's view of the camera; nullptr while the main camera is no capture device.
    CaptureVideoPreviewView* view() const { return view_; }

signals:
    void viewChanged();

private:
    void follow(const SourceSelection& selection);

    QWidget* host_;
    CaptureVideoPreviewView* view_ = nullptr;
};

} // namespace vantle
