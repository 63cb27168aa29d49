#include "app/editor/window/MainCameraFeed.h"

#include "app/shell/VideoSourcesState.h"
#include "app/sources/CaptureDeviceStream.h"

#include <QPainter>

namespace vantle {

MainCameraFeed::MainCameraFeed(VideoSourcesState& videoSourcesState, QObject* parent) : QObject(parent)
{
    // Handed the new selection before it is stored.
    videoSourcesState.mainCamera.sink(this, [this](const SourceSelection& selection) { follow(selection); });
    follow(videoSourcesState.mainCamera.get());
}

MainCameraFeed::~MainCameraFeed() { follow(SourceSelection::none()); }

void MainCameraFeed::follow(const SourceSelection& selection)
{
    auto stream = std::dynamic_pointer_cast<CaptureDeviceStream>(selection.captureStream());
    if (stream == stream_) return;
    if (stream_) {
        disconnect(frames_);
        stream_->detachPreview();
    }
    stream_ = std::move(stream);
    if (stream_) {
        stream_->attachPreview();
        frames_ = connect(stream_.get(), &CaptureDeviceStream::previewFrameArrived, this, &MainCameraFeed::frameArrived);
    }
    emit frameArrived();
}

QImage MainCameraFeed::latestFrame() const
{
    const auto frame = stream_ ? stream_->latestPreviewFrame() : nullptr;
    return frame ? frame->imageView() : QImage();
}

void MainCameraFeed::draw(QPainter& painter, const QRectF& target) const
{
    const QImage image = latestFrame();
    if (image.isNull() || target.isEmpty()) return;
    const QSizeF covered = QSizeF(image.size()).scaled(target.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF placed(target.center() - QPointF(covered.width() / 2, covered.height() / 2), covered);
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    painter.drawImage(placed, image);
    painter.restore();
}

} // namespace vantle
