/*
 * Draws one strip covering the viewport with no vertex buffer, so callers put a program from
 * makeProgram() in use before draw().
 */
#include "app/render/FullFramePass.h"

#include "platform/gpu/GpuError.h"
#include "platform/gpu/ShaderProgram.h"

#include <QtGlobal>

namespace vantle {

namespace {

// Index 3, for example, gives uv (1, 1) and clip position (1, 1); indices 0 to 3 in strip order
// make two triangles.
const char* const kFullFrameVertex = R"(
const vec2 corners[4] = vec2[](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(0.0, 1.0), vec2(1.0, 1.0));
out vec2 uv;
void main() {
    uv = corners[gl_VertexID];
    gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0);
}
)";

} // namespace

// The array has no attributes enabled, since the vertex stage reads only gl_VertexID.
FullFramePass::FullFramePass() { glGenVertexArrays(1, &vertexArray_); }

FullFramePass::~FullFramePass() { glDeleteVertexArrays(1, &vertexArray_); }

std::unique_ptr<ShaderProgram> FullFramePass::makeProgram(const char* label, const QString& fragmentSource)
{
    try {
        return std::make_unique<ShaderProgram>(QString::fromLatin1(label), QString::fromLatin1(kFullFrameVertex),
                                               fragmentSource);
    } catch (const GpuError& error) {
        // qFatal does not return, so no null program reaches a caller.
        qFatal("%s", error.what());
    }
}

void FullFramePass::draw() const
{
    glBindVertexArray(vertexArray_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
}

} // namespace vantle
