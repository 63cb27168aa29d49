// The main camera's latest preview picture for the editor's previews: follows the video
// sources' main camera and, while it is a capture device, keeps that device's preview
// running (the device is not opened a second time). Other kinds of camera give no
// picture here. Main thread.
#pragma once

#include <QColor>
#include <QImage>
#include <QObject>

#include <memory>

namespace vantle {

class CaptureDeviceStream;
class SourceSelection;
class VideoSourcesState;

class MainCameraFeed : public QObject {
    Q_OBJECT
public:
    explicit MainCameraFeed(VideoSourcesState& videoSourcesState, QObject* parent = nullptr);
    ~MainCameraFeed() override;

    // What the previews show where the camera has no picture: dark, but apart from black,
    // so the preview's shape still shows.
    static QColor noPictureColor() { return QColor(0x1c, 0x1c, 0x1e); }

    // Empty while the camera has no picture.
    QImage latestFrame() const;
    // Draws the latest picture over `target`, scaled to cover it and centred.
    void draw(class QPainter& painter, const QRectF& target) const;

signals:
    void frameArrived();

private:
    void follow(const SourceSelection& selection);

    std::shared_ptr<CaptureDeviceStream> stream_;
    QMetaObject::Connection frames_;
};

} // namespace vantle
