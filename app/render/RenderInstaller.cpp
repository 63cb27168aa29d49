/*
 * Connects render objects to the shell's services by handing over plain pointers and callbacks.
 * Nothing here takes ownership, so each object must outlive its installation.
 */
#include "app/render/RenderInstaller.h"

#include "app/render/ProgramFrameClock.h"
#include "app/render/SceneRenderer.h"
#include "app/render/SlideRenderService.h"
#include "app/shell/SceneRendererService.h"
#include "app/shell/SlideService.h"
#include "app/shell/VirtualCameraRenderer.h"

namespace vantle {

void RenderInstaller::install(SceneRenderer& renderer) { SceneRendererService::install(&renderer); }

void RenderInstaller::uninstall() { SceneRendererService::install(nullptr); }

void RenderInstaller::installSlides(SlideRenderService& slides, SceneRenderer& sceneRenderer,
                                    std::function<void(const PixelBufferRef& frame, bool visible)> alsoSeen)
{
    SceneRenderer* renderer = &sceneRenderer;
    // The sink holds the renderer by pointer, so the renderer must stay alive while the slides can
    // still deliver frames.
    slides.setSlideLayerSink([renderer, alsoSeen = std::move(alsoSeen)](PixelBufferRef frame, bool visible) {
        if (alsoSeen) alsoSeen(frame, visible);
        renderer->setSlideFrame(frame, visible);
    });
    SlideService::install(&slides);
}

void RenderInstaller::uninstallSlides() { SlideService::install(nullptr); }

void RenderInstaller::installFrameClock(ProgramFrameClock& frameClock)
{
    ProgramFrameClock* clock = &frameClock;
    VirtualCameraRenderer::shared().installFrameClock([clock] { clock->start(); }, [clock] { clock->cancel(); });
}

void RenderInstaller::uninstallFrameClock(ProgramFrameClock& clock)
{
    // The callbacks are replaced before the clock is cancelled, so the camera cannot start it
    // again through them afterwards.
    VirtualCameraRenderer::shared().installFrameClock({}, {});
    clock.cancel();
}

} // namespace vantle
