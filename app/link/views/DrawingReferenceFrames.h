#pragma once

#include "app/link/DraftoraClient.h"
#include "app/render/DrawingReferenceFrame.h"
#include "app/render/SceneRenderer.h"
#include "app/services/PresentationTimestampStatistics.h"
#include "app/shell/AppState.h"
#include "app/shell/Presentable.h"
#include "app/shell/SceneLayout.h"
#include "app/shell/Settings.h"
#include "platform/core/MediaTime.h"
#include "platform/media/PixelBufferPool.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <mutex>

namespace vantle {

// The reference picture the drawing app draws on, sent on each rendered frame that had a
// camera frame while a drawing app is connected: the camera with the shared content and
// the slide over it (DrawingReferenceFrame), except in demo mode, where it is a copy of
// the program picture (the renderer draws into its output frame again three frames
// later, while the encoder may still read it). Demo mode shows the drawing app's tablet
// beside the picture only through a wired tablet mirror, which this desktop has none of,
// so it always takes the program picture. Shared content stays out when the presented
// source is the drawing app's own device, and in the aside 3D layout, which leaves the
// slide out too. Each picture carries the frame clock's time of the tick that made it, so
// the drawing app lines it up with the program feed. The frames the client takes count
// in the statistics of the stream to the drawing app. What the main thread owns (the
// settings, the transform) is followed into copies the render queue reads; send() and
// setSlide() run on the render queue.
class DrawingReferenceFrames {
public:
    explicit DrawingReferenceFrames(SceneRenderer& renderer)
        : renderer_(renderer), stats_(AppState::shared().iPadEncoderStats)
    {
    }

    // Main thread, once the video sources are installed.
    void follow()
    {
        demoMode_ = Settings::shared().demoMode.get();
        Settings::shared().demoMode.sink(&context_, [this](bool on) { demoMode_ = on; });
        setTransform(AppState::shared().sharedContentTransform());
        AppState::shared().sinkSharedContentTransform(&context_, [this](const AffineTransform& t) { setTransform(t); });
    }

    void setSlide(const PixelBufferRef& frame, bool visible) { slide_ = visible ? frame : nullptr; }

    void send(const PixelBufferRef& camera, const std::shared_ptr<Presentable>& item, SceneLayout layout,
              MediaTime time)
    {
        DraftoraClient& client = DraftoraClient::shared();
        if (!client.hasConnection() || !camera) return;
        PixelBufferRef picture;
        if (demoMode_) {
            picture = copyOfProgram();
        } else {
            DrawingReferenceFrame::Layers layers;
            layers.camera = camera;
            const bool aside = layout == SceneLayout::aside3D;
            const bool suppressed = item && item->disablesPencilLayer();
            if (item && !suppressed && !aside) layers.sharedContent = item->nextPixelBuffer();
            if (!aside) {
                layers.slide = slide_;
                std::lock_guard lock(transformMutex_);
                layers.slideTransform = transform_;
            }
            picture = composer_.compose(layers);
        }
        if (!picture) return;
        picture->setPresentationTime(time);
        if (!client.sendDrawingReferenceFrame(picture)) return;
        stats_.addFrame(time);
    }

private:
    PixelBufferRef copyOfProgram()
    {
        const PixelBufferRef output = renderer_.outputPixelBuffer();
        if (!output) return nullptr;
        if (!pool_ || pool_->geometry() != output->geometry())
            pool_ = std::make_unique<PixelBufferPool>(output->geometry(), 3, 8);
        const PixelBufferRef copy = pool_->acquire();
        if (!copy || !copy->copyFrom(*output)) return nullptr;
        return copy;
    }
    void setTransform(const AffineTransform& transform)
    {
        std::lock_guard lock(transformMutex_);
        transform_ = transform;
    }

    SceneRenderer& renderer_;
    PresentationTimestampStatistics& stats_;
    QObject context_;
    std::atomic<bool> demoMode_{false};
    std::mutex transformMutex_;
    AffineTransform transform_;
    // Render queue.
    PixelBufferRef slide_;
    DrawingReferenceFrame composer_;
    std::unique_ptr<PixelBufferPool> pool_;
};

} // namespace vantle
