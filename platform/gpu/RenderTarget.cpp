/*
 * Pairs a texture with a framebuffer that draws into it. Construction either yields a complete
 * framebuffer or throws, and inFrameByteOrder uses that to try BGRA first and fall back to RGBA.
 * Both need the thread's context to be current.
 */
#include "platform/gpu/RenderTarget.h"

#include "platform/gpu/GpuContext.h"
#include "platform/gpu/GpuError.h"

namespace vantle {

std::unique_ptr<RenderTarget> RenderTarget::inFrameByteOrder(int width, int height)
{
    const GpuContext* context = GpuContext::ofThisThread();
    if (context && context->canUploadBGRA() && context->canReadBGRA()) {
        try {
            return std::make_unique<RenderTarget>(width, height, GL_BGRA_EXT);
        } catch (const GpuError&) {
            // Not a format this GPU draws into.
        }
    }
    return std::make_unique<RenderTarget>(width, height);
}

RenderTarget::RenderTarget(int width, int height, GLenum internalFormat)
{
    texture_.allocate(width, height, internalFormat);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_.id(), 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // A constructor that throws gets no destructor call, so the framebuffer is deleted by
        // hand; texture_ is a finished member and is destroyed by itself.
        glDeleteFramebuffers(1, &framebuffer_);
        throw GpuError(QStringLiteral("A render target of %1x%2 pixels is not complete (status 0x%3)")
                           .arg(width)
                           .arg(height)
                           .arg(status, 0, 16));
    }
}

RenderTarget::~RenderTarget()
{
    glDeleteFramebuffers(1, &framebuffer_);
}

void RenderTarget::bind() const
{
    // Bound to be drawn into: whatever was derived from the picture is stale.
    texture_.markContentsChanged();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // The viewport belongs to the context, not the framebuffer, so without this the size of the
    // previous target would still apply.
    glViewport(0, 0, width(), height());
}

void RenderTarget::clear(float red, float green, float blue, float alpha) const
{
    bind();
    glClearColor(red, green, blue, alpha);
    glClear(GL_COLOR_BUFFER_BIT);
}

} // namespace vantle
