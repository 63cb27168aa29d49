#include "app/dashboard/DashboardInstaller.h"

#include "app/audio-ui/AudioDelayPanel.h"
#include "app/audio-ui/DelayCalculatorView.h"
#include "app/dashboard/DashboardView.h"
#include "app/dashboard/DraftoraControlPanel.h"
#include "app/dashboard/ScriptNavigationBarContent.h"
#include "app/dashboard/StudioLandingContent.h"
#include "app/dashboard/TeleprompterWindowContent.h"
#include "app/output/Recorder.h"
#include "app/output/views/CameraPreview.h"
#include "app/output/views/DelayCalculatorHarness.h"
#include "app/render/SceneRenderer.h"
#include "app/render/views/SceneRendererPreview.h"
#include "app/render/views/WidgetWindowGrab.h"
#include "app/shell/AppState.h"
#include "app/shell/DelayCalculator.h"
#include "app/shell/views/StatusBarMenu.h"
#include "app/sources/VideoSources.h"

namespace vantle {

namespace {
QWidget* makeDashboard(QWidget* parent) { return new DashboardView(false, parent); }
} // namespace

void DashboardInstaller::install(DraftoraClientImpl& drawingApp, VideoSources& sources, SceneRenderer& sceneRenderer,
                                 WidgetWindowGrab& windowGrab)
{
    // The drawing-app button's popover lists the app's remote commands.
    DraftoraControlPanel::install(&drawingApp);
    // The teleprompter window shows the movable text box and mirrors itself on request.
    TeleprompterWindowContent::install();
    // Navigation bars show the next step while live and the start-time editor before.
    ScriptNavigationBarContent::install();
    // The welcome window shows the landing: get started, recent scripts, live camera.
    StudioLandingContent::install();
    VideoSources* videoSources = &sources;
    SceneRenderer* renderer = &sceneRenderer;
    CameraPreview::setVirtualCameraProbe([videoSources] { return videoSources->extensionDevice() != nullptr; });
    CameraPreview::Views previewViews;
    WindowGrab::install(&windowGrab);
    previewViews.sceneRendererDebug = [renderer](QWidget* parent) { return new SceneRendererPreview(*renderer, parent); };
    // The camera preview window shows the presenting dashboard beside its picture, and
    // the menu-bar item's popover under its navigation bar.
    previewViews.dashboard = makeDashboard;
    StatusBarMenu::setDashboardMaker(makeDashboard);
    // The delay calibration's faces and marking sheet lie over every camera preview and
    // card preview; the audio delay panel's "Calculate" starts it, recording through the
    // recording service.
    DelayCalculatorHarness::setFaceMaker(
        [](const std::shared_ptr<DelayCalculator>& calculator, QWidget* parent) -> QWidget* {
            return new DelayCalculatorView(calculator, parent);
        });
    DelayCalculator::setRecorderMaker([](const QString& path) { return std::make_shared<output::Recorder>(path); });
    AudioDelayPanel::setCalculationStarter([](const AudioSourceSelection& source) {
        AppState::shared().startDelayCalculation(source);
    });
    CameraPreview::setViews(std::move(previewViews));
}

void DashboardInstaller::uninstall()
{
    AudioDelayPanel::setCalculationStarter({});
    AppState::shared().delayCalculator = nullptr;
    DelayCalculator::setRecorderMaker({});
    CameraPreview::setViews({});
    StatusBarMenu::setDashboardMaker({});
    DelayCalculatorHarness::setFaceMaker({});
    WindowGrab::install(nullptr);
    CameraPreview::setVirtualCameraProbe({});
    DraftoraControlPanel::install(nullptr);
}

} // namespace vantle
