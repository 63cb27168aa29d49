// Draws a scene with OpenGL ES: the scene's background over the whole target, then every
// visible plane of the draw list, through the point of view's perspective camera, with
// premultiplied-alpha blending, each material's contents (uploaded again when its
// revision changes), texture transform, filters (lookup table, glow) and shader modifiers
// (chroma key, circle mask, clock face). Text geometry is laid out with Qt and uploaded as
// a texture. A node whose material glows (a bloom) is drawn with its subtree into a
// picture of their own, which goes over the target with its glow where the subtree's first
// plane would be drawn (BloomFilter).
//
// On a software renderer every pixel a pass touches costs, so passes that would not change
// the picture are left out: the clear when the first plane covers the whole target, the
// blending of the first plane (there is nothing under it yet), the round trip of a frame
// that only passes through (a full-frame picture in memory as the first plane: only what
// is drawn over it goes to the GPU and back), the transparent margins of a picture (a
// slide's title over nothing), a matte finer than the plane is shown and a matte of an
// unchanged picture; planes that put one texel on one pixel sample it exactly.
//
// Lives on one thread with a current GL context (the render queue for the program scene).
#pragma once

#include <memory>

namespace vantle {

class PixelBuffer;
class RenderTarget;
class Scene;

class SceneGraphRenderer {
public:
    SceneGraphRenderer();    // needs the thread's GL context to be current
    ~SceneGraphRenderer();

    // Clears `target` to transparent black and draws `scene` into all of it.
    void render(const Scene& scene, RenderTarget& target);
    // Draws `scene` on `target` and leaves the picture in `frame` (BGRA, of the target's
    // size; false otherwise). Where the first plane is a frame in memory shown texel for
    // texel over the whole target, that frame's pixels go into `frame` as they are and only
    // the parts that later planes draw over are written to the target and read back; the
    // rest of the target is then left as it was.
    bool render(const Scene& scene, RenderTarget& target, PixelBuffer& frame);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace vantle
