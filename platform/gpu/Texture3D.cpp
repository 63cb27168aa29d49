/*
 * Keeps one GL texture name for the object's whole life and lets each accepted upload() replace
 * the cube behind it; dimension() stays 0 until the first one succeeds.
 */
#include "platform/gpu/Texture3D.h"

#include "platform/gpu/GpuContext.h"

#include <QtGlobal>

namespace vantle {

Texture3D::Texture3D()
{
    const GpuContext* context = GpuContext::ofThisThread();
    if (!context || !context->isCurrent()) qFatal("A GPU texture was made without a current GPU context on this thread");
    glGenTextures(1, &texture_);
}

Texture3D::~Texture3D()
{
    glDeleteTextures(1, &texture_);
}

bool Texture3D::upload(const std::uint8_t* rgba, int dimension)
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &largest);
    // Tested before the texture is touched, so a refused upload changes nothing.
    if (!rgba || dimension < 1 || dimension > largest) return false;
    glBindTexture(GL_TEXTURE_3D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Storage is made anew each time, so the dimension may change between uploads. A dimension of
    // 33 reads 33 * 33 * 33 * 4 = 143748 bytes from `rgba`.
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA8, dimension, dimension, dimension, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    dimension_ = dimension;
    return true;
}

void Texture3D::bind(int unit) const
{
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_3D, texture_);
}

} // namespace vantle
