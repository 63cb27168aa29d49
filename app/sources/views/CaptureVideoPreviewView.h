// Shows one camera directly, without the program scene: the frames of the camera's own
// capture stream, teed off for previews, on a black background. The device is not opened
// a second time; while the view lives the stream keeps its device running.
#pragma once

#include <QWidget>

#include <memory>

namespace vantle {

class CaptureDeviceStream;

class CaptureVideoPreviewView : public QWidget {
    Q_OBJECT
public:
    explicit CaptureVideoPreviewView(std::shared_ptr<CaptureDeviceStream> stream, QWidget* parent = nullptr);
    ~CaptureVideoPreviewView() override;

    // Points the view at another stream (or none); the previous one is let go first.
    void setStream(std::shared_ptr<CaptureDeviceStream> stream);
    const std::shared_ptr<CaptureDeviceStream>& stream() const { return stream_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<CaptureDeviceStream> stream_;
    QMetaObject::Connection frames_;
};

} // namespace vantle
