// The process-wide SceneRenderer, apart from the rest of it so that code using renderers
// of its own (tests, tools) does not pull in the GPU drawer.
#include "app/render/GpuSceneFrameDrawer.h"
#include "app/render/SceneRenderer.h"
#include "platform/dispatch/MainQueue.h"

namespace vantle {

SceneRenderer& SceneRenderer::shared()
{
    static SceneRenderer* const instance = [] {
        auto* renderer = new SceneRenderer(std::make_unique<GpuSceneFrameDrawer>());
        if (MainQueue::isCurrent())
            renderer->subscribeToState();
        else
            MainQueue::async([renderer] { renderer->subscribeToState(); });
        return renderer;
    }();
    return *instance;
}

} // namespace vantle
