// The slide texture: every slide scene still on screen drawn into one 1920 x 1080 target
// on the GPU with the quad renderer, oldest first, then read back into the slide frame
// the program picture's slide layer takes. Each scene's background image and slide image
// go to the GPU once (again only when the picture changes); after that a frame of a fade
// is only quads at new opacities and one read back.
//
// The GPU context is made on first use, on the calling thread (the slide queue), and
// lives there: the texture is used and destroyed on that thread only. Without a usable
// GPU it logs why once and draws nothing, and the caller draws with the CPU. So it does
// on a renderer that draws on the CPU itself (llvmpipe), unless told to draw there too:
// uploading, blending through a general rasterizer and reading back costs it several
// times what QPainter takes for the same quads.
#pragma once

#include "app/render/ViewCaptureRenderer.h"

#include <QImage>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vantle {

class GpuContext;
class PixelBuffer;
class QuadRenderer;
class RenderTarget;
class Texture2D;

class SlideTexture {
public:
    // What one scene draws: its composition over its own pictures.
    struct Layer {
        const QImage* slideImage = nullptr;
        const QImage* backgroundImage = nullptr;   // none when the composition has no background quad
        std::vector<ViewCaptureRenderer::Quad> quads;
    };

    enum class Drawing {
        Automatic,   // on a GPU; not on a renderer that draws on the CPU
        AnyRenderer, // wherever a GPU context can be made
    };

    explicit SlideTexture(Drawing drawing = Drawing::Automatic);
    ~SlideTexture();   // on the thread that drew
    SlideTexture(const SlideTexture&) = delete;
    SlideTexture& operator=(const SlideTexture&) = delete;

    // Clears the texture to transparent, draws the layers in order and reads the picture
    // into `frame` (BGRA). False, leaving `frame` as it was, where it does not draw (see
    // above) or when the frame is not BGRA.
    bool draw(const std::vector<Layer>& layers, PixelBuffer& frame);

    // Pictures uploaded since the texture was made, for diagnostics.
    int uploads() const { return uploads_; }
    // Whether the GPU found draws on the CPU; unknown before the first draw or without one.
    std::optional<bool> softwareRenderer() const { return software_; }

private:
    bool ready();
    const Texture2D* textureFor(const QImage& image);

    std::unique_ptr<GpuContext> context_;
    std::unique_ptr<RenderTarget> target_;
    std::unique_ptr<QuadRenderer> quads_;
    // The pictures of the last frame drawn, by QImage::cacheKey (it changes with the picture).
    std::map<qint64, std::unique_ptr<Texture2D>> textures_;
    std::map<qint64, std::unique_ptr<Texture2D>> used_;
    Drawing drawing_;
    std::optional<bool> software_;
    int maxTextureSize_ = 0;
    int uploads_ = 0;
    bool failed_ = false;
};

} // namespace vantle
