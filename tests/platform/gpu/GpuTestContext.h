// A GPU context for the tests of one executable, made once on the test thread.
#pragma once

#include "platform/gpu/GpuContext.h"
#include "platform/gpu/RenderTarget.h"
#include "platform/gpu/ShaderProgram.h"

#include <gtest/gtest.h>

#include <memory>

namespace vantle::test {

inline GpuContext& gpuContext()
{
    static std::unique_ptr<GpuContext> context = GpuContext::create();
    context->makeCurrent();
    return *context;
}

// Copies `source` texel for texel into `target` of the same size (no blending).
inline void copyTexture(const Texture2D& source, const RenderTarget& target)
{
    static ShaderProgram copy(QStringLiteral("test copy"),
                              QStringLiteral("const vec2 corners[4] = vec2[](vec2(0,0), vec2(1,0), vec2(0,1), vec2(1,1));\n"
                                             "out vec2 uv;\n"
                                             "void main() { uv = corners[gl_VertexID];"
                                             " gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0); }\n"),
                              QStringLiteral("precision highp float;\n"
                                             "uniform sampler2D picture;\n"
                                             "in vec2 uv;\n"
                                             "out vec4 colour;\n"
                                             "void main() { colour = texture(picture, uv); }\n"));
    target.bind();
    glDisable(GL_BLEND);
    copy.use();
    source.bind(0);
    copy.setUniform("picture", 0);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

} // namespace vantle::test
