// Puts the scene renderer, the slides and the frame clock into the running program: the
// renderer is the one the shell reaches, the slides' layer is drawn by it and the slide
// service is the slide renderer, and the virtual camera starts and cancels the frame
// clock. The composition root makes them, calls each install step once at start and the
// uninstall steps when it takes the program apart. Main thread.
#pragma once

#include "platform/media/PixelBuffer.h"

#include <functional>

namespace vantle {

class ProgramFrameClock;
class SceneRenderer;
class SlideRenderService;

struct RenderInstaller {
    static void install(SceneRenderer& renderer);
    static void uninstall();
    // `alsoSeen`, when given, sees each slide frame before the renderer does (the drawing
    // app's reference picture keeps it).
    static void installSlides(SlideRenderService& slides, SceneRenderer& renderer,
                              std::function<void(const PixelBufferRef& frame, bool visible)> alsoSeen = {});
    static void uninstallSlides();
    static void installFrameClock(ProgramFrameClock& clock);
    // Cancels the clock too.
    static void uninstallFrameClock(ProgramFrameClock& clock);
};

} // namespace vantle
