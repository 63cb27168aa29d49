// Draws rectangles into one render target: textured rectangles with an opacity and
// rectangles of one colour, each blended over what the target already holds. The slide
// composition draws a slide's background, boxes and elements with it, and the slide
// service each live scene's picture over the whole slide texture.
//
// Two programs, "quad" (positions and texture coordinates, a texture and an opacity) and
// "solid_color" (positions and a colour). Pictures are premultiplied, so both blend
// "over" in its premultiplied form: result = source + destination x (1 - source alpha),
// for colour and alpha alike; the textured quad scales all four sampled channels by its
// opacity, and the solid colour, given unpremultiplied, is premultiplied by the shader.
//
// Used by one thread at a time, the thread of the GPU context it was made on.
#pragma once

#include "app/render/QuadGeometry.h"
#include "platform/gpu/Gl.h"

#include <QRectF>
#include <QSizeF>

#include <memory>
#include <optional>

namespace vantle {

class RenderTarget;
class ShaderProgram;
class Texture2D;

class QuadRenderer {
public:
    // A program that cannot be made is a programming error and stops the process.
    explicit QuadRenderer(RenderTarget& output);
    ~QuadRenderer();
    QuadRenderer(const QuadRenderer&) = delete;
    QuadRenderer& operator=(const QuadRenderer&) = delete;

    RenderTarget& outputTexture() const { return output_; }

    // Starts a pass over the whole output, cleared to transparent black. Draws follow;
    // other drawing in between needs a new pass.
    void beginPass();

    // A textured quad at `rect` (pixels of `size`, origin top left). `uvs` defaults to the
    // rectangle's own place in `size`; no `texture` keeps the one drawn with last.
    void draw(const std::optional<QuadTextureCoordinates>& uvs, const Texture2D* texture, const QRectF& rect,
              const QSizeF& size, float opacity);
    // A quad of one colour (red, green, blue, alpha; not premultiplied).
    void drawSolidColor(const QRectF& rect, const QSizeF& size, const QVector4D& color);

    // Times the textured quad's geometry was built and uploaded, for diagnostics: a quad
    // at the rectangle (and size and texture coordinates) of the one before reuses it.
    int geometryUploads() const { return geometryUploads_; }

private:
    void bindPass() const;

    RenderTarget& output_;
    std::unique_ptr<ShaderProgram> pipelineState_;    // "quad"
    std::unique_ptr<ShaderProgram> solidColorState_;  // "solid_color"
    GLuint vertexArray_ = 0;
    GLuint vertexBuffer_ = 0;
    GLuint uvBuffer_ = 0;
    const Texture2D* texture_ = nullptr;

    // The geometry now in the buffers; none after a solid quad, which reuses the vertex
    // buffer for its own positions.
    struct Crop {
        QRectF rect;
        QSizeF size;
        QuadTextureCoordinates uvs;
        bool operator==(const Crop&) const = default;
    };
    std::optional<Crop> cropRect_;
    int geometryUploads_ = 0;
};

} // namespace vantle
