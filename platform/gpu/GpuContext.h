// An OpenGL ES 3.0 context with no window: on Mesa's surfaceless EGL platform when it is
// there (it needs no display server), otherwise on the default EGL display with a 1x1
// pbuffer. A context belongs to the thread that made it: only that thread makes it current
// and uses the objects made with it (a thread holds at most one live context; the render
// queue has its own). Using it from another thread is a programming error and stops the
// process.
#pragma once

#include "platform/gpu/Gl.h"
#include "platform/gpu/GpuError.h"

#include <QString>

#include <memory>
#include <thread>

namespace vantle {

class GpuContext {
public:
    enum class Display {
        Surfaceless,   // EGL_PLATFORM_SURFACELESS_MESA, falling back to Default
        Default,       // the default EGL display with a pbuffer (X11 when DISPLAY is set)
    };

    // Makes a context on the calling thread and makes it current. Throws GpuError (with
    // the reason) when no EGL display or no GLES 3 context can be had, or when this
    // thread already has a live context.
    static std::unique_ptr<GpuContext> create(Display preferred = Display::Surfaceless);
    ~GpuContext();   // on its own thread
    GpuContext(const GpuContext&) = delete;
    GpuContext& operator=(const GpuContext&) = delete;

    void makeCurrent();
    bool isCurrent() const;
    // The live context of the calling thread, if any.
    static GpuContext* ofThisThread();

    Display display() const { return display_; }
    QString renderer() const;   // GL_RENDERER, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)"
    bool hasExtension(const char* name) const;
    // A renderer that draws on the CPU (Mesa's llvmpipe or softpipe): every pass is CPU
    // work through a general rasterizer, so plain loops over pictures in memory beat it.
    bool isSoftwareRenderer() const;
    // GL_EXT_texture_format_BGRA8888: BGRA bytes go into a texture as they are.
    bool canUploadBGRA() const { return uploadBGRA_; }
    // GL_EXT_read_format_bgra: glReadPixels hands back BGRA bytes.
    bool canReadBGRA() const { return readBGRA_; }

    // GL_EXT_copy_image: texels copied between textures of one format as the GPU copies
    // memory, with no program drawn. Null when the context has no such copy.
    using CopyImageFunction = void (*)(GLuint, GLenum, GLint, GLint, GLint, GLint, GLuint, GLenum, GLint, GLint,
                                       GLint, GLint, GLsizei, GLsizei, GLsizei);
    CopyImageFunction copyImage() const { return copyImage_; }
    // Waits until the GPU has done everything submitted so far.
    void finish();

private:
    struct Egl;
    GpuContext();
    void checkThread() const;

    std::unique_ptr<Egl> egl_;
    std::thread::id owner_;
    Display display_ = Display::Surfaceless;
    QString extensions_;
    bool uploadBGRA_ = false;
    bool readBGRA_ = false;
    bool software_ = false;
    CopyImageFunction copyImage_ = nullptr;
};

} // namespace vantle
