/*
 * Feeds a program frame clock with application state that changes on the main thread.
 * Subscriptions write the main camera and the stamping switch into atomics, and the closures from
 * sources() read those on each call. These closures and the subscriptions hold bare references, so
 * this object must outlive the closures' use.
 */
#include "app/render/ShellFrameSources.h"

#include "app/shell/Presentable.h"
#include "app/shell/Presentation.h"
#include "app/shell/Settings.h"
#include "app/shell/VideoSourcesState.h"
#include "app/shell/VirtualCameraRenderer.h"
#include "platform/dispatch/MainQueue.h"

namespace vantle {

ShellFrameSources::ShellFrameSources(QObject* parent) : QObject(parent)
{
    MainQueue::precondition("ShellFrameSources");
    VideoSourcesState& videoSources = VideoSourcesState::shared();
    mainCamera_.store(videoSources.mainCamera.get().presentable());
    // The handler gets the new selection before the state stores it: use that one.
    videoSources.mainCamera.sink(this, [this](const SourceSelection& camera) { mainCamera_.store(camera.presentable()); });
    Settings::shared().debugCameraExtension.sink(this, [this](const bool& on) { stampsFrames_.store(on); });
}

void ShellFrameSources::followLayout(ProgramFrameClock& clock)
{
    MainQueue::precondition("ShellFrameSources::followLayout");
    clock.setPresentationLayout(Presentation::shared().changeTriggeringLayout.get());
    // The clock is captured by reference and must live as long as this subscription.
    Presentation::shared().changeTriggeringLayout.sink(
        this, [&clock](const SceneLayout& layout) { clock.setPresentationLayout(layout); });
}

ProgramFrameClock::Sources ShellFrameSources::sources()
{
    ProgramFrameClock::Sources s;
    s.cameraFrame = [this]() -> PixelBufferRef {
        // The loaded shared pointer keeps the source alive through the call, even if the main
        // thread selects another camera meanwhile.
        auto camera = mainCamera_.load();
        return camera ? camera->nextPixelBuffer() : nullptr;
    };
    s.presentedItem = [] { return VirtualCameraRenderer::shared().presentedItem(); };
    s.stampsFrames = [this] { return stampsFrames_.load(); };
    s.queuedCameraFrames = [this]() -> std::vector<PixelBufferRef> {
        auto camera = mainCamera_.load();
        // Queued frames are handed over only while stamping is on.
        if (!stampsFrames_.load() || !camera) return {};
        return camera->queuedPixelBuffers();
    };
    return s;
}

} // namespace vantle
