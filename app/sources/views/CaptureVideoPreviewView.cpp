/*
 * Pairs each attachPreview() on a stream with one detachPreview() and repaints when the stream
 * announces a frame. The signal carries no picture: paintEvent() pulls whichever frame is latest,
 * so frames arriving between two paints are skipped.
 */
#include "app/sources/views/CaptureVideoPreviewView.h"

#include "app/sources/CaptureDeviceStream.h"

#include <QPainter>

namespace vantle {

CaptureVideoPreviewView::CaptureVideoPreviewView(std::shared_ptr<CaptureDeviceStream> stream, QWidget* parent)
    : QWidget(parent)
{
    // This attribute makes paintEvent() responsible for every pixel, hence its black fill before
    // any early return.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setStream(std::move(stream));
}

CaptureVideoPreviewView::~CaptureVideoPreviewView() { setStream(nullptr); }

void CaptureVideoPreviewView::setStream(std::shared_ptr<CaptureDeviceStream> stream)
{
    // Also ends the destructor's call when no stream was set.
    if (stream == stream_) return;
    if (stream_) {
        disconnect(frames_);
        stream_->detachPreview();
    }
    stream_ = std::move(stream);
    if (stream_) {
        stream_->attachPreview();
        frames_ = connect(stream_.get(), &CaptureDeviceStream::previewFrameArrived, this, qOverload<>(&QWidget::update));
    }
    update();
}

void CaptureVideoPreviewView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const auto frame = stream_ ? stream_->latestPreviewFrame() : nullptr;
    if (!frame) return;
    const QImage image = frame->imageView();
    if (image.isNull()) return;
    // Fitted into the view, keeping the camera's aspect.
    const QSize size = image.size().scaled(this->size(), Qt::KeepAspectRatio);
    // Centres the picture: 1920x1080 in a 400x400 view scales to 400x225 and starts at y = 87.
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.drawImage(target, image);
}

} // namespace vantle
