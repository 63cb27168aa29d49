#include "app/render/GpuSceneFrameDrawer.h"

#include "app/render/SceneGraphRenderer.h"
#include "platform/core/Log.h"
#include "platform/core/ThreadPriority.h"
#include "platform/gpu/GpuContext.h"
#include "platform/gpu/GpuError.h"
#include "platform/gpu/RenderTarget.h"

namespace vantle {

GpuSceneFrameDrawer::GpuSceneFrameDrawer() = default;

GpuSceneFrameDrawer::~GpuSceneFrameDrawer()
{
    if (context_)
        context_->makeCurrent();
    target_.reset();
    renderer_.reset();
    context_.reset();
}

bool GpuSceneFrameDrawer::ready()
{
    if (failed_)
        return false;
    if (context_) {
        context_->makeCurrent();
        return true;
    }
    try {
        // The software rasteriser draws on worker threads of its own, started with the
        // context at normal priority (the render queue's priority resets on fork): the
        // frames wait on them, so they are raised as the render queue is. The driver's
        // other threads (its shader cache writer) stay as they start.
        const std::vector<pid_t> before = ThreadPriority::threads();
        context_ = GpuContext::create();
        ThreadPriority::raiseStartedSince(before, QStringLiteral("llvmpipe"), ThreadPriority::frameWork);
        renderer_ = std::make_unique<SceneGraphRenderer>();
        return true;
    } catch (const GpuError& error) {
        logLine(QStringLiteral("SceneRenderer: no GPU, program frames are not drawn: ") + QString::fromUtf8(error.what()));
        renderer_.reset();
        context_.reset();
        failed_ = true;
        return false;
    }
}

bool GpuSceneFrameDrawer::draw(const Scene& scene, PixelBuffer& frame)
{
    if (frame.format() != PixelFormat::BGRA || !ready())
        return false;
    try {
        if (!target_ || target_->width() != frame.width() || target_->height() != frame.height())
            target_ = RenderTarget::inFrameByteOrder(frame.width(), frame.height());
        return renderer_->render(scene, *target_, frame);
    } catch (const GpuError& error) {
        logLine(QStringLiteral("SceneRenderer: frame not drawn: ") + error.message());
        return false;
    }
}

} // namespace vantle
