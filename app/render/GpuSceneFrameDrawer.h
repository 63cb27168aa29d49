// Draws the program scene with OpenGL ES into a render target and reads the picture back
// into the output frame. The GPU context is made on first use, on the render queue, and
// lives there; without a usable GPU the drawer logs why once and draws nothing.
#pragma once

#include "app/render/SceneFrameDrawer.h"

#include <memory>

namespace vantle {

class GpuContext;
class RenderTarget;
class SceneGraphRenderer;

class GpuSceneFrameDrawer : public SceneFrameDrawer {
public:
    GpuSceneFrameDrawer();
    ~GpuSceneFrameDrawer() override;   // on the thread that drew

    bool draw(const Scene& scene, PixelBuffer& frame) override;

private:
    bool ready();

    std::unique_ptr<GpuContext> context_;
    std::unique_ptr<SceneGraphRenderer> renderer_;
    std::unique_ptr<RenderTarget> target_;
    bool failed_ = false;
};

} // namespace vantle
