#include "app/editor/window/MainCameraFeed.h"

#include "app/shell/VideoSourcesState.h"
#include "app/sources/CaptureDeviceStream.h"
#include "app/sources/views/CaptureVideoPreviewView.h"

namespace vantle {

MainCameraFeed::MainCameraFeed(VideoSourcesState& videoSourcesState, QWidget* host) : QObject(host), host_(host)
{
    // Handed the new selection before it is stored.
    videoSourcesState.mainCamera.sink(this, [this](const SourceSelection& selection) { follow(selection); });
    follow(videoSourcesState.mainCamera.get());
}

MainCameraFeed::~MainCameraFeed() = default;   // the view goes with the host

void MainCameraFeed::follow(const SourceSelection& selection)
{
    auto stream = std::dynamic_pointer_cast<CaptureDeviceStream>(selection.captureStream());
    if (view_ && view_->stream() == stream) return;
    if (!stream) {
        if (!view_) return;
        delete view_;
        view_ = nullptr;
    } else if (view_) {
        view_->setStream(std::move(stream));
        return;
    } else {
        view_ = new CaptureVideoPreviewView(std::move(stream), host_);
        // Only a picture: the host keeps the mouse.
        view_->setAttribute(Qt::WA_TransparentForMouseEvents);
        view_->setObjectName(QStringLiteral("mainCameraView"));
        view_->show();
    }
    emit viewChanged();
}

} // namespace vantle
