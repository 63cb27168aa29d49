/*
 * Issues the OpenGL calls that blend textured or plain quads into one target. A pass starts by
 * clearing the target; each draw then binds the target, blending and vertex array itself before it
 * sets its program and uniforms. Both kinds of quad share one vertex buffer, and a record of what
 * the buffers hold lets repeated textured quads skip the upload. The last texture is remembered as
 * well, so a draw may leave it out.
 */
#include "app/render/QuadRenderer.h"

#include "platform/gpu/GpuError.h"
#include "platform/gpu/RenderTarget.h"
#include "platform/gpu/ShaderProgram.h"

#include <QtGlobal>

namespace vantle {

namespace {

// Positions arrive in y-up clip space; render targets keep the top row first, so y is
// negated on the way out (see RenderTarget).
const char* const kQuadVertex = R"(
layout(location = 0) in vec4 position;
layout(location = 1) in vec2 textureCoordinate;
out vec2 uv;
void main() {
    uv = textureCoordinate;
    gl_Position = vec4(position.x, -position.y, position.z, position.w);
}
)";

// All four channels are scaled, alpha included, because the sampled colour is premultiplied: at
// opacity 0.5 an opaque white texel becomes (0.5, 0.5, 0.5, 0.5).
const char* const kQuadFragment = R"(
precision mediump float;
uniform sampler2D source;
uniform float opacity;
in vec2 uv;
out vec4 colour;
void main() {
    colour = texture(source, uv) * opacity;
}
)";

const char* const kSolidColorVertex = R"(
layout(location = 0) in vec4 position;
void main() {
    gl_Position = vec4(position.x, -position.y, position.z, position.w);
}
)";

const char* const kSolidColorFragment = R"(
precision mediump float;
uniform vec4 color;
out vec4 colour;
void main() {
    colour = vec4(color.rgb * color.a, color.a);
}
)";

// `qFatal` does not return, so a caller never receives a null program.
std::unique_ptr<ShaderProgram> makePipeline(const char* name, const char* vertex, const char* fragment)
{
    try {
        return std::make_unique<ShaderProgram>(QString::fromLatin1(name), QString::fromLatin1(vertex),
                                               QString::fromLatin1(fragment));
    } catch (const GpuError& error) {
        qFatal("%s", error.what());
    }
}

} // namespace

QuadRenderer::QuadRenderer(RenderTarget& output)
    : output_(output),
      pipelineState_(makePipeline("quad", kQuadVertex, kQuadFragment)),
      solidColorState_(makePipeline("solid_color", kSolidColorVertex, kSolidColorFragment))
{
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &uvBuffer_);
    glBindVertexArray(vertexArray_);
    // Each attribute pointer records the buffer bound at that moment, so the position buffer must
    // be bound here and the coordinate buffer before attribute 1. Later uploads can then bind
    // either buffer without disturbing this layout.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(QuadVertices), nullptr, GL_DYNAMIC_DRAW);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(QVector4D), nullptr);
    glEnableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, uvBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(QuadTextureCoordinates), nullptr, GL_DYNAMIC_DRAW);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QVector2D), nullptr);
    glEnableVertexAttribArray(1);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// The GPU context must be current here, as for the constructor.
QuadRenderer::~QuadRenderer()
{
    glDeleteBuffers(1, &uvBuffer_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
}

void QuadRenderer::bindPass() const
{
    output_.bind();
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // The source factor is one because the shaders already output premultiplied colour; using
    // source alpha here would apply it twice and darken translucent edges.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vertexArray_);
}

void QuadRenderer::beginPass()
{
    output_.clear(0, 0, 0, 0);
    bindPass();
}

void QuadRenderer::draw(const std::optional<QuadTextureCoordinates>& uvs, const Texture2D* texture,
                        const QRectF& rect, const QSizeF& size, float opacity)
{
    // The pointer is kept but not owned, so a texture must stay alive as long as later draws may
    // omit theirs. With none ever given, nothing is drawn.
    if (texture) texture_ = texture;
    if (!texture_) return;

    // Keyed on everything the buffers are made from, so a quad with other texture
    // coordinates or another size at the same rectangle is not drawn with stale geometry.
    const Crop wanted{rect, size, uvs ? *uvs : quadTextureCoordinates(size, rect)};
    bindPass();
    // Opacity and texture are not part of the comparison, since they do not affect the buffers: a
    // fade at a fixed rectangle uploads once.
    if (cropRect_ != wanted) {
        const QuadVertices positions = quadVertices(size, rect);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(positions), positions.data());
        glBindBuffer(GL_ARRAY_BUFFER, uvBuffer_);
        glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(wanted.uvs), wanted.uvs.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        cropRect_ = wanted;
        ++geometryUploads_;
    }
    pipelineState_->use();
    texture_->bind(0);
    pipelineState_->setUniform("source", 0);
    pipelineState_->setUniform("opacity", opacity);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void QuadRenderer::drawSolidColor(const QRectF& rect, const QSizeF& size, const QVector4D& color)
{
    const QuadVertices positions = quadVertices(size, rect);
    bindPass();
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(positions), positions.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The vertex buffer now holds this quad's corners, so the record is dropped; otherwise a
    // textured quad matching the old record would be drawn at this rectangle.
    cropRect_.reset();
    solidColorState_->use();
    solidColorState_->setUniform("color", color);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

} // namespace vantle
