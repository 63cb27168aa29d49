/*
 * Builds a windowless OpenGL ES 3 context through EGL and ties it to the calling thread. Creation
 * tries the preferred display, then the default one, and collects the reason for each failure.
 * Once a context is current, its extensions and renderer are read and kept, so later capability
 * questions need no GL call. A thread-local pointer lets other GPU code find the context without
 * being handed it. The context must be destroyed on the thread that made it, because EGL's current
 * context is per-thread state.
 */
#include "platform/gpu/GpuContext.h"

#include "platform/gpu/Gl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <QtGlobal>

#include <cstring>

namespace vantle {

namespace {

// Set as the last step of create and cleared by the destructor, so a failed creation leaves it
// null and the thread may try again.
thread_local GpuContext* threadContext = nullptr;

QString eglErrorText(const char* what)
{
    // eglGetError reports on the thread's most recent EGL call and resets the code, so this has to
    // run directly after the call that failed.
    return QStringLiteral("%1 failed (EGL error 0x%2)").arg(QLatin1String(what)).arg(eglGetError(), 0, 16);
}

bool hasToken(const char* list, const char* name)
{
    if (!list) return false;
    const std::size_t length = std::strlen(name);
    // A plain substring search would accept a longer name that merely begins with this one.
    // Looking for "GL_EXT_copy" in "GL_EXT_copy_image GL_EXT_copy", the first hit is followed by
    // '_' and is passed over; the second ends at the terminator and counts.
    for (const char* p = list; (p = std::strstr(p, name)); p += length) {
        const bool startsWord = p == list || p[-1] == ' ';
        const bool endsWord = p[length] == ' ' || p[length] == '\0';
        if (startsWord && endsWord) return true;
    }
    return false;
}

// Displays are initialised once and never terminated: eglTerminate would take every other
// thread's context on the same display with it.
EGLDisplay initialisedDisplay(GpuContext::Display kind, QString& failure)
{
    EGLDisplay display = EGL_NO_DISPLAY;
    if (kind == GpuContext::Display::Surfaceless) {
        // Client extensions are asked for without a display. EGL returns null where it does not
        // support that query, which hasToken treats as the extension being absent.
        const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!hasToken(clientExtensions, "EGL_MESA_platform_surfaceless")) {
            failure = QStringLiteral("EGL_MESA_platform_surfaceless is not available");
            return EGL_NO_DISPLAY;
        }
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) {
            failure = QStringLiteral("eglGetPlatformDisplayEXT is not available");
            return EGL_NO_DISPLAY;
        }
        display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    } else {
        display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    }
    if (display == EGL_NO_DISPLAY) {
        failure = eglErrorText("eglGetDisplay");
        return EGL_NO_DISPLAY;
    }
    EGLint major = 0, minor = 0;
    // Initialising a display that is already initialised is allowed and succeeds, so contexts on
    // several threads can each pass through here.
    if (!eglInitialize(display, &major, &minor)) {
        failure = eglErrorText("eglInitialize");
        return EGL_NO_DISPLAY;
    }
    return display;
}

} // namespace

// The EGL handles of one context. The EGL_NO_ values mark what has not been made, which lets
// release clean up after a make that stopped halfway.
struct GpuContext::Egl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;

    // Makes a GLES 3 context on `display`; empty text on success.
    QString make(EGLDisplay on)
    {
        display = on;
        if (!eglBindAPI(EGL_OPENGL_ES_API)) return eglErrorText("eglBindAPI(EGL_OPENGL_ES_API)");
        const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                           EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                           EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1)
            return QStringLiteral("no EGL configuration renders OpenGL ES 3");
        const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
        if (context == EGL_NO_CONTEXT) return eglErrorText("eglCreateContext (OpenGL ES 3.0)");
        // With this extension a context can be current without a surface, so surface stays
        // EGL_NO_SURFACE and is passed on as such. Without it, a 1x1 pbuffer serves; drawing goes
        // to framebuffer objects, so its size does not matter.
        if (!hasToken(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
            const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
            surface = eglCreatePbufferSurface(display, config, pbufferAttributes);
            if (surface == EGL_NO_SURFACE) return eglErrorText("eglCreatePbufferSurface");
        }
        if (!eglMakeCurrent(display, surface, surface, context)) return eglErrorText("eglMakeCurrent");
        return {};
    }

    void release()
    {
        // Reached with no display when initialisation failed before make ever ran.
        if (display == EGL_NO_DISPLAY) return;
        // EGL defers destroying a context while it is current, so it is unbound first.
        if (eglGetCurrentContext() == context) eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
        if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
        // Resetting the handles makes a second release harmless and leaves the object ready for
        // make on the next display.
        surface = EGL_NO_SURFACE;
        context = EGL_NO_CONTEXT;
    }
};

GpuContext::GpuContext() : egl_(std::make_unique<Egl>()), owner_(std::this_thread::get_id()) {}

std::unique_ptr<GpuContext> GpuContext::create(Display preferred)
{
    if (threadContext) throw GpuError(QStringLiteral("This thread already has a GPU context"));
    std::unique_ptr<GpuContext> made(new GpuContext);
    QString failures;
    // When the preferred display is Default, both entries are the same, yet it is tried once: the
    // first round ends in either the break or the throw.
    const Display order[] = {preferred, Display::Default};
    for (Display kind : order) {
        QString failure;
        EGLDisplay display = initialisedDisplay(kind, failure);
        if (display != EGL_NO_DISPLAY) failure = made->egl_->make(display);
        if (failure.isEmpty()) {
            made->display_ = kind;
            break;
        }
        made->egl_->release();
        failures += (failures.isEmpty() ? QString() : QStringLiteral("; ")) +
                    (kind == Display::Surfaceless ? QStringLiteral("surfaceless: ") : QStringLiteral("default display: ")) +
                    failure;
        if (kind == Display::Default)
            throw GpuError(QStringLiteral("No OpenGL ES 3 context could be made (") + failures + u')');
    }
    // glGetString needs a current context, so these queries come after the loop, where make has
    // succeeded.
    made->extensions_ = QString::fromLatin1(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
    made->uploadBGRA_ = made->hasExtension("GL_EXT_texture_format_BGRA8888");
    made->readBGRA_ = made->hasExtension("GL_EXT_read_format_bgra");
    if (made->hasExtension("GL_EXT_copy_image"))
        made->copyImage_ = reinterpret_cast<CopyImageFunction>(eglGetProcAddress("glCopyImageSubDataEXT"));
    const QString renderer = made->renderer();
    made->software_ = renderer.startsWith(QLatin1String("llvmpipe")) || renderer.startsWith(QLatin1String("softpipe"));
    threadContext = made.get();
    return made;
}

GpuContext::~GpuContext()
{
    // Checked before release, because eglMakeCurrent acts on the calling thread and could not
    // unbind the context from its owner.
    checkThread();
    egl_->release();
    if (threadContext == this) threadContext = nullptr;
}

void GpuContext::checkThread() const
{
    if (std::this_thread::get_id() != owner_) qFatal("A GPU context was used off the thread that made it");
}

void GpuContext::makeCurrent()
{
    checkThread();
    if (isCurrent()) return;
    if (!eglMakeCurrent(egl_->display, egl_->surface, egl_->surface, egl_->context))
        qFatal("eglMakeCurrent failed (EGL error 0x%x)", eglGetError());
}

bool GpuContext::isCurrent() const
{
    // EGL answers for the calling thread, so asking from another thread is not fatal, unlike the
    // methods that call checkThread.
    return eglGetCurrentContext() == egl_->context;
}

GpuContext* GpuContext::ofThisThread()
{
    return threadContext;
}

QString GpuContext::renderer() const
{
    checkThread();
    return QString::fromLatin1(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}

bool GpuContext::isSoftwareRenderer() const
{
    return software_;
}

bool GpuContext::hasExtension(const char* name) const
{
    return hasToken(extensions_.toLatin1().constData(), name);
}

void GpuContext::finish()
{
    checkThread();
    glFinish();
}

} // namespace vantle
