#pragma once

#include "app/link/DraftoraClient.h"
#include "app/render/ProgramFrameClock.h"
#include "app/render/SceneRenderer.h"
#include "app/services/PresentationTimestampStatistics.h"
#include "app/shell/AppState.h"
#include "platform/media/PixelBufferPool.h"

#include <memory>

namespace vantle {

// Each rendered program frame goes to the drawing app to draw on, while one is connected.
// It goes as a copy: the renderer draws into its output frame again three frames later,
// while the encoder may still read it. The frames the client takes count in the
// statistics of the stream to the drawing app, taken from the application state on the
// main thread, where it is made. send() runs on the render queue.
class DrawingReferenceFrames {
public:
    explicit DrawingReferenceFrames(SceneRenderer& renderer)
        : renderer_(renderer), stats_(AppState::shared().iPadEncoderStats)
    {
    }

    void send()
    {
        DraftoraClient& client = DraftoraClient::shared();
        if (!client.hasConnection()) return;
        const PixelBufferRef output = renderer_.outputPixelBuffer();
        if (!output) return;
        if (!pool_ || pool_->geometry() != output->geometry())
            pool_ = std::make_unique<PixelBufferPool>(output->geometry(), 3, 8);
        const PixelBufferRef copy = pool_->acquire();
        if (!copy || !copy->copyFrom(*output)) return;
        const MediaTime time = ProgramFrameClock::hostTime();
        copy->setPresentationTime(time);
        if (!client.sendDrawingReferenceFrame(copy)) return;
        stats_.addFrame(time);
    }

private:
    SceneRenderer& renderer_;
    PresentationTimestampStatistics& stats_;
    std::unique_ptr<PixelBufferPool> pool_;
};

} // namespace vantle
