// What draws the program scene into an output frame. The GPU drawer renders it with
// OpenGL ES and reads the picture back; tests may put a drawer of their own in its place.
// Used on the render queue only.
#pragma once

#include "platform/media/PixelBuffer.h"

namespace vantle {

class Scene;

class SceneFrameDrawer {
public:
    virtual ~SceneFrameDrawer() = default;
    // Draws `scene` over all of `frame` (cleared to transparent black first); false when
    // nothing could be drawn, which leaves `frame` as it was.
    virtual bool draw(const Scene& scene, PixelBuffer& frame) = 0;
};

} // namespace vantle
