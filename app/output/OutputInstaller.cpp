#include "app/output/OutputInstaller.h"

#include "app/output/CameraExtensionDevice.h"
#include "app/output/CameraExtensionInstaller.h"
#include "app/output/ProgramFeedState.h"
#include "app/output/ProgramFrameTap.h"
#include "app/output/VirtualCameraClientInformation.h"
#include "app/output/VirtualCameraSink.h"
#include "app/shell/DebugInfo.h"
#include "app/shell/ExtensionState.h"
#include "app/shell/VideoSourcesState.h"
#include "platform/dispatch/MainQueue.h"

#include <QObject>
#include <QPointer>

#include <optional>

namespace vantle {

namespace {

// What becomes of the active sources when the last watcher of the program picture goes
// and when one comes back; the diagnostics do the same with the count they mirror.
VirtualCameraClientInformation::SourcePasses activeSourcePasses()
{
    return {[] {
                for (const SourceSelection& source : VideoSourcesState::shared().activeSources.get())
                    if (source.isRunning()) source.stop();
            },
            [] {
                for (const SourceSelection& source : VideoSourcesState::shared().activeSources.get())
                    if (!source.isRunning()) source.start();
            }};
}

// Whoever watches the program picture keeps the active sources running, the diagnostics
// open or not: the first watcher (a reader of the virtual camera, a program window, a
// preview) starts the stopped ones, and when the last goes the running ones stop, so no
// camera runs for nobody. It lives as long as the observer whose count it follows.
class WatchedSources final : public QObject {
public:
    explicit WatchedSources(CameraExtensionDevice& observer) : QObject(&observer)
    {
        follow(observer.activeStreamsCount.get());
        observer.activeStreamsCount.sink(this, [this](const int& count) { follow(count); });
    }

private:
    void follow(int count)
    {
        const bool watched = count >= 1;
        if (watched_ == watched) return;
        watched_ = watched;
        // A count is announced before it is stored: the pass runs after, as the diagnostics' do.
        const auto passes = activeSourcePasses();
        MainQueue::async(watched ? passes.startStoppedSources : passes.stopRunningSources);
    }

    std::optional<bool> watched_;
};

} // namespace

void OutputInstaller::installVirtualCamera(VirtualCameraSink& sink)
{
    ExtensionState::install(&CameraExtensionInstaller::shared());
    DebugInfo::installFactory([sink = QPointer<VirtualCameraSink>(&sink)]() -> DebugInfo* {
        auto* information = new VirtualCameraClientInformation(sink.data(), nullptr, activeSourcePasses());
        information->followExtensionDevice();
        return information;
    });

    sink.start();
}

void OutputInstaller::uninstallVirtualCamera() { ExtensionState::install(nullptr); }

void OutputInstaller::installProgramFeed(ProgramFrameSink& downstream)
{
    // Program windows and the frame export read the newest frame at the tap, which passes
    // every frame on to the virtual camera.
    ProgramFrameTap& tap = ProgramFrameTap::shared();
    tap.setDownstream(&downstream);
    tap.feedProgramWindows();
    // The program feed is made here, after the screen capture: it follows it.
    ProgramFeedState::shared();
}

void OutputInstaller::uninstallProgramFeed() { ProgramFrameTap::shared().setDownstream(nullptr); }

void OutputInstaller::watchSources(CameraExtensionDevice& observer) { new WatchedSources(observer); }

} // namespace vantle
