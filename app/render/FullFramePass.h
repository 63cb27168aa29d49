// A pass over the whole viewport of the bound target: a strip of four corners made from
// the vertex index, whose texture coordinate "uv" is (0, 0) at clip (-1, -1), which is
// row 0, the top (see RenderTarget). The filters' own passes (the chroma key's matte, the
// glow's blur) draw with it.
//
// Made, used and destroyed on the thread of a GPU context.
#pragma once

#include "platform/gpu/Gl.h"

#include <QString>

#include <memory>

namespace vantle {

class ShaderProgram;

class FullFramePass {
public:
    FullFramePass();
    ~FullFramePass();
    FullFramePass(const FullFramePass&) = delete;
    FullFramePass& operator=(const FullFramePass&) = delete;

    // A program of the pass's vertex stage and `fragmentSource` (which reads "in vec2 uv");
    // our own sources failing to build is a programming error and stops the process.
    static std::unique_ptr<ShaderProgram> makeProgram(const char* label, const QString& fragmentSource);

    // Draws the four corners with the program in use.
    void draw() const;

private:
    GLuint vertexArray_ = 0;
};

} // namespace vantle
