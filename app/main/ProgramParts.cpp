#include "app/main/ProgramParts.h"

#include "app/dashboard/DraftoraControlPanel.h"
#include "app/dashboard/LandingTileButton.h"
#include "app/dashboard/StudioLandingContent.h"
#include "app/editor/cards/TemplateIcon.h"

#include "app/dashboard/DashboardView.h"
#include "app/dashboard/URLCommandReference.h"
#include "app/services/views/ServicesInstaller.h"
#include "app/services/views/DebugInfoWindow.h"
#include "app/shell/views/SceneContents.h"
#include "app/main/ProductionSoftwareParts.h"
#include "app/editor/cards/CardEditorViews.h"
#include "app/dashboard/ScriptNavigationBarContent.h"
#include "app/dashboard/TeleprompterWindowContent.h"

#include "app/audio-ui/AudioControlsInstaller.h"
#include "app/audio-ui/AudioDelayPanel.h"
#include "app/audio-ui/DelayCalculatorView.h"
#include "app/audio-ui/AudioEngineGraphView.h"
#include "app/audio-ui/AudioOutputsView.h"
#include "app/audio-ui/AudioSyncDebugView.h"
#include "app/audio-ui/LUFSMeterView.h"
#include "app/audio-ui/WarningsOverlay.h"
#include "app/audio/engine/LUFSMeter.h"
#include "app/dashboard/DesktopHUDAudioViews.h"
#include "app/audio/AudioControllerMusicMix.h"
#include "app/audio/AudioRouter.h"
#include "app/audio/AudioState.h"
#include "app/audio/VirtualMic.h"
#include "app/audio/MusicActor.h"
#include "app/audio/MusicClock.h"
#include "app/audio/views/AddAudioSourceButton.h"
#include "app/audio/engine/AEAudioDevice.h"
#include "app/control/StreamDeckLinkListener.h"
#include "app/link/BonjourDraftoraBrowser.h"
#include "app/link/CompanionApprovals.h"
#include "app/link/DraftoraClientImpl.h"
#include "app/link/DraftoraCommandTarget.h"
#include "app/control/OSCCommandServer.h"
#include "app/control/OSCTriggerSender.h"
#include "app/control/X11KeystrokeSender.h"
#include "app/link/VeskoNetworkServer.h"
#include "app/link/views/CompanionApprovalPrompt.h"
#include "app/link/views/DraftoraToolbarButton.h"
#include "app/link/views/DrawingAppPicker.h"
#include "app/link/views/VeskoCameraPanel.h"
#include "app/link/views/VeskoToolbarButton.h"
#include "app/link/views/VeskoToolbarButtons.h"
#include "app/main/ProgramStreamDeckState.h"
#include "app/shell/IsRunningForPreviews.h"
#include "app/output/ProgramFeedDevice.h"
#include "app/editor/cards/CardEditZoneInstaller.h"
#include "app/editor/cards/CardTextEditorInstaller.h"
#include "app/editor/inspector/panel/InspectorPanelInstaller.h"
#include "app/editor/window/EditorWindowInstaller.h"
#include "app/editor/window/IngestConfirmationView.h"
#include "app/editor/inspector/InspectorViewMakers.h"
#include "app/editor/inspector/LayoutPicker.h"
#include "app/editor/inspector/MediaIngestion.h"
#include "app/editor/inspector/TriggersListEditor.h"
#include "app/editor/inspector/VideoDropZone.h"
#include "app/editor/window/OpenPanel.h"
#include "platform/media/MovieTranscoder.h"
#include "app/output/CameraExtensionDevice.h"
#include "app/output/CameraExtensionInstaller.h"
#include "app/output/ProgramFeedState.h"
#include "app/output/ProgramFrameTap.h"
#include "app/output/Recorder.h"
#include "app/output/TeleprompterTextService.h"
#include "app/output/views/CameraPreview.h"
#include "app/output/views/CameraPreviewBackground.h"
#include "app/output/views/OutputMenus.h"
#include "app/output/views/ProgramFeedMenu.h"
#include "app/output/views/RecordingControls.h"
#include "app/output/VirtualCameraClientInformation.h"
#include "app/output/VirtualCameraSink.h"
#include "app/render/LookupTable.h"
#include "app/render/DrawingReferenceFrame.h"
#include "app/render/ProgramFrameClock.h"
#include "app/render/ProgramFrameSink.h"
#include "app/render/RenderQueue.h"
#include "app/render/SceneRenderer.h"
#include "app/render/ShellFrameSources.h"
#include "app/render/SlideRenderService.h"
#include "app/render/views/SceneRendererPreview.h"
#include "app/render/views/WidgetWindowGrab.h"
#include "app/shell/AppleDeviceFrames.h"
#include "app/shell/AppState.h"
#include "app/shell/DelayCalculator.h"
#include "app/shell/DebugInfo.h"
#include "app/shell/ExtensionState.h"
#include "app/shell/IsRunningForPreviews.h"
#include "app/shell/LaunchOptions.h"
#include "app/shell/MoviePlaybackHost.h"
#include "app/shell/OSCPresentationCommands.h"
#include "app/shell/Presentation.h"
#include "app/shell/SceneRendererService.h"
#include "app/shell/ScreenCaptureState.h"
#include "app/shell/Settings.h"
#include "app/shell/SlideService.h"
#include "app/shell/VideoSourcesService.h"
#include "app/shell/VideoSourcesState.h"
#include "app/shell/views/DocumentController.h"
#include "app/shell/views/DocumentWindow.h"
#include "app/shell/views/PresentMenu.h"
#include "app/shell/VirtualCameraRenderer.h"
#include "app/sources/CameraLayerControl.h"
#include "app/sources/DeviceFrameCatalogue.h"
#include "app/sources/MovieAudioRouting.h"
#include "app/sources/MoviePlaybackHostImpl.h"
#include "app/sources/ScreenCapture.h"
#include "app/sources/VideoSources.h"
#include "app/sources/views/ContentSharingPicker.h"
#include "app/sources/VirtualCameraAudience.h"
#include "platform/capture/WindowList.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/media/CaptureDeviceDiscovery.h"
#include "platform/media/PixelBufferPool.h"
#include "platform/net/AvahiServiceAdvertiser.h"

#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <string_view>

namespace vantle {

namespace {

// The frame clock's sink: frames go to the camera helper process, copied once by the
// clock straight into shared memory that the helper maps.
class VirtualCameraFrameSink final : public ProgramFrameSink {
public:
    explicit VirtualCameraFrameSink(VirtualCameraSink& sink) : sink_(sink) {}

    int activeStreamsCount() const override { return sink_.activeStreamsCount(); }
    void enqueue(PixelBufferRef frame) override { sink_.enqueue(frame); }
    PixelBuffer::Storage frameStorage() const override { return PixelBuffer::Storage::SharedMemory; }

private:
    VirtualCameraSink& sink_;
};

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

// The virtual camera once the video sources found it: how many watch the program picture,
// for the cameras' capture gate (asked on any thread, answered by the frame tap, whose
// count the frame clock follows too), and the device observer the rest of the program
// watches (a main-thread object, made and let go there).
class ExtensionDeviceAudience final : public VirtualCameraAudience {
public:
    ExtensionDeviceAudience(VirtualCameraSink& sink, ProgramFrameTap& tap, const CaptureDevice& device)
        : tap_(tap), observer_(new CameraExtensionDevice(sink, tap, Settings::shared(), device.uniqueID))
    {
        new WatchedSources(*observer_);
        CameraExtensionDevice::setExtensionDevice(observer_);
    }
    ~ExtensionDeviceAudience() override
    {
        CameraExtensionDevice* observer = observer_;
        MainQueue::async([observer] {
            if (CameraExtensionDevice::extensionDevice() == observer) CameraExtensionDevice::setExtensionDevice(nullptr);
            delete observer;
        });
    }
    int activeStreamsCount() const override { return tap_.activeStreamsCount(); }

private:
    ProgramFrameTap& tap_;
    CameraExtensionDevice* observer_;
};

// The program feed's window capture. The feed starts it off the main thread, where the
// screen capture's lists may not be read, so the window is looked up on the X server
// again by its id; the feed's last reference to the stream stops it.
std::shared_ptr<ProgramFeedWindow> startProgramFeedWindow(const ShareableWindow& window, QString* error)
{
    const std::optional<std::vector<WindowInfo>> windows = WindowList::current(error);
    if (!windows) return nullptr;
    const auto found = std::find_if(windows->begin(), windows->end(),
                                    [&](const WindowInfo& listed) { return listed.windowId == window.windowId; });
    if (found == windows->end()) {
        if (error) *error = QStringLiteral("The window is no longer on screen");
        return nullptr;
    }
    std::shared_ptr<WindowStream> stream = WindowStream::make(*found, false, error);
    if (!stream) return nullptr;
    return std::make_shared<ProgramFeedWindow>(stream->name(), stream, [stream] { stream->stop(); });
}

// The camera settings act on the program scene's camera layer.
class SceneCameraLayer final : public CameraLayerControl {
public:
    explicit SceneCameraLayer(SceneRenderer& renderer) : renderer_(renderer) {}

    void setCameraLUT(const std::shared_ptr<const LookupTable>& lut) override
    {
        if (!lut) {
            renderer_.setCameraLUT(std::nullopt);
            return;
        }
        SceneFilter filter;
        filter.kind = SceneFilter::Kind::LookupTable;
        filter.tag = QStringLiteral("camera-lut");
        filter.lookupTable = lut;
        renderer_.setCameraLUT(filter);
    }
    void setBackgroundImage(const QImage& image) override { renderer_.setBackgroundImage(image); }
    void updateCameraShaderModifiers(const std::shared_ptr<SourceConfiguration>& configuration) override
    {
        renderer_.updateCameraShaderModifiers(configuration);
    }
    void setCameraVisible(bool visible) override { renderer_.setCameraVisible(visible); }
    void setCameraShaderValue(const ShaderValue& value, const QString& key) override
    {
        if (const auto* number = std::get_if<float>(&value))
            renderer_.setCameraShaderValue(QVariant(*number), key);
        else
            renderer_.setCameraShaderValue(QVariant(std::get<QPointF>(value)), key);
    }

private:
    SceneRenderer& renderer_;
};

// The program's sound: the engine starts with the program and publishes the virtual
// microphone; a movie's soundtrack and the countdown's completion reach the mix through
// the hooks their folders offer (they sit above the audio model and never see the
// engine); the Output menu's virtual-microphone and headphone items act on the audio
// state; and the presentation's automatic mute reaches the selected microphone.
class ProgramSound {
    // The recording service records the microphone the program publishes.
    static_assert(std::string_view(output::Recorder::audioDeviceUID) == VirtualMic::defaultDeviceUID);

public:
    explicit ProgramSound(OutputMenus& menus)
    {
        AudioState& audio = AudioState::shared();
        audio.setUp();
        MovieAudioRouting::installConnector([](AudioRouter& router, double, unsigned) -> MovieAudioRouting::Input {
            router.connect();
            auto input = router.channelInput();
            if (!input) return {};
            return [input = std::move(input)](const float* samples, int frames, double) { input(samples, frames); };
        });
        // The countdown's end rings the sound effect once: up at once, then down again
        // after the clock's 1.65 s completion.
        SceneRenderer::installCompletionSound([] {
            AudioState::shared().playSoundEffect(QStringLiteral("magic-wand"), 1.0f);
            MainQueue::asyncAfter(1650, [] { AudioState::shared().playSoundEffect(QStringLiteral("magic-wand"), 0.0f); });
        });
        // The menu returns at once; the switch runs on a later main-queue turn.
        menus.setVirtualMic([] { MainQueue::async([] { AudioState::shared().installVirtualMic(); }); },
                            [] { MainQueue::async([] { AudioState::shared().uninstallVirtualMic(); }); });
        menus.setHeadphoneOutput(&fillHeadphoneOutput);
        // The audio pads show their router's meter and open its control panel; the
        // teleprompter window shows the virtual microphone's meter and the warnings.
        AudioControlsInstaller::install();
        DesktopHUDAudioViews::setMeterMaker([](const LUFSMeter& meter, QWidget* parent) -> QWidget* {
            // The meter belongs to the virtual microphone; the slot replaces the view when it goes.
            return new LUFSMeterView(std::shared_ptr<const LUFSMeterable>(std::shared_ptr<void>(), &meter),
                                     LUFSMeterView::Style::horizontal(), parent);
        });
        DesktopHUDAudioViews::setWarningsMaker(
            [](AudioState& audioState, QWidget* parent) -> QWidget* { return new WarningsOverlay(audioState, parent); });
        Presentation& presentation = Presentation::shared();
        audio.setAutoMutedMicrophone(presentation.autoMutedMicrophone.get());
        presentation.autoMutedMicrophone.sink(&context_, [](const bool& muted) {
            AudioState::shared().setAutoMutedMicrophone(muted);
        });
    }

    ~ProgramSound()
    {
        DesktopHUDAudioViews::setWarningsMaker({});
        DesktopHUDAudioViews::setMeterMaker({});
        AudioControlsInstaller::uninstall();
        SceneRenderer::installCompletionSound({});
        MovieAudioRouting::installConnector({});
    }

    // One row per output device; the chosen one carries a check mark. Choosing a row
    // stores its name and moves the headphone mix there.
    static void fillHeadphoneOutput(QMenu* menu)
    {
        AudioState& audio = AudioState::shared();
        const QString preferred = audio.preferredHeadphoneOutputName.get();
        for (const auto& device : audio.availableOutputDevices.get()) {
            const QString name = device->name();
            QAction* row = menu->addAction((name == preferred ? QStringLiteral("\u2714 ") : QStringLiteral(" ")) + name);
            row->setData(device->UID());
            QObject::connect(row, &QAction::triggered, [name] {
                AudioState::shared().preferredHeadphoneOutputName.set(name);
                MainQueue::async([] { AudioState::shared().selectHeadphoneOutput(); });
            });
        }
    }

private:
    QObject context_;
};

// Cards' music cues play in the audio controller's music channel: presentation control
// reaches the actor as the shared instance. The mix lives as long as the controller (the
// whole process), since a fade still sleeping when the parts go away wakes on it later.
class ProgramMusic {
public:
    ProgramMusic() : actor_(mix(), MusicClock::continuous()) { MusicActor::install(&actor_); }
    ~ProgramMusic() { MusicActor::install(nullptr); }

private:
    static AudioControllerMusicMix& mix()
    {
        static auto* const mix = new AudioControllerMusicMix(AudioState::shared().audioController());
        return *mix;
    }
    MusicActor actor_;
};

// The program feed reaches a webcam-app device through its camera; the feed state lives in
// the output layer, which the companion link does not know.
class WebcamFeedDevice final : public ProgramFeedDevice {
public:
    explicit WebcamFeedDevice(std::shared_ptr<VeskoNetworkCamera> camera) : camera_(std::move(camera)) {}

    QString name() const override { return camera_->name(); }
    bool isSendingProgramFeed() const override { return camera_->isSendingProgramFeed(); }
    void startProgramFeed() override { camera_->startProgramFeed(); }
    void stopProgramFeed() override { camera_->stopProgramFeed(); }
    bool hasEncoder() const override { return camera_->hasEncoder(); }
    MediaTime programFeedFrameRate() const override { return VeskoNetworkCamera::programFeedFrameRate(); }
    void encode(PixelBufferRef frame, MediaTime presentationTime, MediaTime duration) override
    {
        camera_->encode(std::move(frame), presentationTime, duration);
    }
    const VeskoNetworkCamera* camera() const { return camera_.get(); }

private:
    std::shared_ptr<VeskoNetworkCamera> camera_;
};

// The webcam-app server's camera list drives the video sources' list and the program
// feed's devices; a preferred camera arriving, or the main camera leaving, makes the video
// sources choose again.
class WebcamCameras final : public QObject {
public:
    WebcamCameras(VeskoNetworkServer& server, VideoSources& sources, ProgramFeedState& feed)
        : server_(server), sources_(sources), feed_(feed)
    {
        server.cameraList.sink(this, [this](const VeskoNetworkServer::Cameras& cameras) { follow(cameras); });
        server.setSourcesUpdate([this](const VeskoNetworkCamera& camera, bool connected) {
            const QString mainName = sources_.mainCamera->name();
            if (connected) {
                const auto preferred = sources_.preferredCameraName();
                if (!preferred || *preferred != camera.name() || mainName == camera.name()) return;
            } else if (mainName != camera.name()) {
                return;
            }
            sources_.updateSources();
        });
    }
    ~WebcamCameras() override
    {
        server_.setSourcesUpdate({});
        feed_.devices = {};
    }

private:
    void follow(const VeskoNetworkServer::Cameras& cameras)
    {
        // Feed devices keep their identity across list changes: only new cameras get one.
        ProgramFeedState::Devices devices;
        for (const auto& camera : cameras) {
            std::shared_ptr<ProgramFeedDevice> device;
            for (const auto& known : feed_.devices.get())
                if (static_cast<const WebcamFeedDevice&>(*known).camera() == camera.get()) device = known;
            devices.push_back(device ? device : std::make_shared<WebcamFeedDevice>(camera));
        }
        feed_.devices = std::move(devices);
        sources_.rebuildSources(std::nullopt, std::vector<std::shared_ptr<VeskoCamera>>(cameras.begin(), cameras.end()));
    }

    VeskoNetworkServer& server_;
    VideoSources& sources_;
    ProgramFeedState& feed_;
};

// Every document window gets a toolbar of the companion apps: the webcam-app group (a
// button per connected device, whose popover shows the device's sub-sources, remote
// controls and presets, or the promotion button while none is connected) and the
// drawing-app button.
class WebcamToolbars final : public QObject {
public:
    explicit WebcamToolbars(VeskoNetworkServer& server)
    {
        VeskoToolbarButton::setPopoverContent([](QVBoxLayout& popover, const std::shared_ptr<VeskoCamera>& camera) {
            if (auto device = std::dynamic_pointer_cast<VeskoNetworkCamera>(camera))
                popover.addWidget(new VeskoCameraPanel(std::move(device)));
        });
        connect(&DocumentController::shared(), &DocumentController::documentWindowsChanged, this, [this] { equip(); });
        // The list is announced before it is stored: the buttons read it afterwards.
        server.cameraList.sink(this, [this](const VeskoNetworkServer::Cameras&) {
            QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
        });
        equip();
    }
    ~WebcamToolbars() override
    {
        // The buttons hold cameras; they go before the server does.
        for (const QPointer<QToolBar>& toolbar : toolbars_) delete toolbar.data();
        VeskoToolbarButton::setPopoverContent({});
    }

private:
    void equip()
    {
        for (DocumentWindow* window : DocumentController::shared().documentWindows()) {
            if (window->findChild<VeskoToolbarButtons*>()) continue;
            auto* toolbar = new QToolBar(QObject::tr("Companion Apps"), window);
            toolbar->setObjectName(QStringLiteral("companion-apps-toolbar"));
            toolbar->addWidget(new VeskoToolbarButtons(nullptr, toolbar));
            toolbar->addWidget(new DraftoraToolbarButton(ConnectionStatus::shared(), {}, toolbar));
            window->addToolBar(toolbar);
            toolbars_.push_back(toolbar);
        }
    }
    void refresh()
    {
        std::erase_if(toolbars_, [](const QPointer<QToolBar>& toolbar) { return toolbar.isNull(); });
        for (const QPointer<QToolBar>& toolbar : toolbars_)
            if (auto* buttons = toolbar->findChild<VeskoToolbarButtons*>()) buttons->refresh();
    }

    std::vector<QPointer<QToolBar>> toolbars_;
};

// The drawing app's commands act on the presentation, the shared content, the cameras
// and the sound effect, none of which the link below them may see.
class DrawingAppCommands final : public DraftoraCommandTarget {
public:
    void setSharedContentTransform(const AffineTransform& transform) override
    {
        AppState::shared().setSharedContentTransform(transform);
        AppState::shared().applySharedContentTransformToCurrentCard();
    }
    QStringList videoSourceNames() override
    {
        QStringList names;
        for (const SourceSelection& source : VideoSourcesState::shared().videoSources.get())
            names << source.displayName();
        return names;
    }
    void selectSource(const QString& name) override { VideoSourcesState::shared().setMainCamera(name, true, std::nullopt); }
    void next() override { Presentation::shared().next(); }
    void back() override { Presentation::shared().advance(nullptr, -1); }
    void clear() override { Presentation::shared().clear(); }
    void toggleAside() override { Presentation::shared().toggleAside3D(); }
    void playSoundEffect(const std::optional<QString>& name, const std::optional<float>& volume) override
    {
        AudioState::shared().playSoundEffect(name, volume);
    }
};

// The reference picture the drawing app draws on, sent on each rendered frame that had a
// camera frame while a drawing app is connected: the camera with the shared content and
// the slide over it (DrawingReferenceFrame), except in demo mode with the demo camera
// "none", where it is a copy of the program picture (the renderer draws into its output
// frame again three frames later, while the encoder may still read it). Shared content
// stays out in demo mode, when the presented source is the drawing app's own device, and
// in the aside 3D layout, which leaves the slide out too. The frames the client takes
// count in the statistics of the stream to the drawing app. What the main thread owns
// (the settings, the transform) is followed into copies the render queue reads; send()
// and setSlide() run on the render queue.
class DrawingReferenceFrames {
public:
    explicit DrawingReferenceFrames(SceneRenderer& renderer)
        : renderer_(renderer), stats_(AppState::shared().iPadEncoderStats)
    {
    }

    // Main thread, once the video sources are installed.
    void follow()
    {
        demoMode_ = Settings::shared().demoMode.get();
        Settings::shared().demoMode.sink(&context_, [this](bool on) { demoMode_ = on; });
        const auto demoCameraIsNone = [](const SourceSelection& source) { return source == SourceSelection::none(); };
        demoCameraNone_ = demoCameraIsNone(VideoSourcesState::shared().demoModeCameraSource.get());
        VideoSourcesState::shared().demoModeCameraSource.sink(
            &context_, [this, demoCameraIsNone](const SourceSelection& source) { demoCameraNone_ = demoCameraIsNone(source); });
        setTransform(AppState::shared().sharedContentTransform());
        AppState::shared().sinkSharedContentTransform(&context_, [this](const AffineTransform& t) { setTransform(t); });
    }

    void setSlide(const PixelBufferRef& frame, bool visible) { slide_ = visible ? frame : nullptr; }

    void send(const PixelBufferRef& camera, const std::shared_ptr<Presentable>& item, SceneLayout layout)
    {
        DraftoraClient& client = DraftoraClient::shared();
        if (!client.hasConnection() || !camera) return;
        PixelBufferRef picture;
        if (demoMode_ && demoCameraNone_) {
            picture = copyOfProgram();
        } else {
            DrawingReferenceFrame::Layers layers;
            layers.camera = camera;
            const bool aside = layout == SceneLayout::aside3D;
            const bool suppressed = demoMode_ || (item && item->disablesPencilLayer());
            if (item && !suppressed && !aside) layers.sharedContent = item->nextPixelBuffer();
            if (!aside) {
                layers.slide = slide_;
                std::lock_guard lock(transformMutex_);
                layers.slideTransform = transform_;
            }
            picture = composer_.compose(layers);
        }
        if (!picture) return;
        const MediaTime time = ProgramFrameClock::hostTime();
        picture->setPresentationTime(time);
        if (!client.sendDrawingReferenceFrame(picture)) return;
        stats_.addFrame(time);
    }

private:
    PixelBufferRef copyOfProgram()
    {
        const PixelBufferRef output = renderer_.outputPixelBuffer();
        if (!output) return nullptr;
        if (!pool_ || pool_->geometry() != output->geometry())
            pool_ = std::make_unique<PixelBufferPool>(output->geometry(), 3, 8);
        const PixelBufferRef copy = pool_->acquire();
        if (!copy || !copy->copyFrom(*output)) return nullptr;
        return copy;
    }
    void setTransform(const AffineTransform& transform)
    {
        std::lock_guard lock(transformMutex_);
        transform_ = transform;
    }

    SceneRenderer& renderer_;
    PresentationTimestampStatistics& stats_;
    QObject context_;
    std::atomic<bool> demoMode_{false};
    std::atomic<bool> demoCameraNone_{true};
    std::mutex transformMutex_;
    AffineTransform transform_;
    // Render queue.
    PixelBufferRef slide_;
    DrawingReferenceFrame composer_;
    std::unique_ptr<PixelBufferPool> pool_;
};

} // namespace

struct ProgramParts::Parts {
    SceneRenderer& renderer = SceneRenderer::shared();
    VirtualCameraSink cameraSink;
    VirtualCameraFrameSink frameSink{cameraSink};
    SceneCameraLayer cameraLayer{renderer};
    WidgetWindowGrab windowGrab;
    CaptureDeviceDiscovery discovery;
    // Before the video sources, which hold its cameras, so it goes after them.
    std::unique_ptr<VeskoNetworkServer> veskoServer;
    std::unique_ptr<VideoSources> videoSources;
    std::unique_ptr<ScreenCapture> screenCapture;
    MoviePlaybackHostImpl movies;
    DeviceFrameCatalogue deviceFrames;
    // Before the slides, whose frames it keeps, so it goes after them.
    DrawingReferenceFrames drawingReferenceFrames{renderer};
    SlideRenderService slides;
    TeleprompterTextService teleprompter;
    std::unique_ptr<CameraPreviewBackground> hudBackground;
    std::unique_ptr<OutputMenus> outputMenus;
    std::unique_ptr<ProgramSound> sound;
    std::unique_ptr<ProgramMusic> music;
    DrawingAppCommands drawingAppCommands;
    std::unique_ptr<DraftoraClientImpl> drawingApp;
    // The user answers here which companion devices get in, and picks the drawing app.
    std::unique_ptr<CompanionApprovalPrompt> approvalPrompt;
    std::unique_ptr<DrawingAppPicker> drawingAppPicker;
    std::unique_ptr<ShellFrameSources> frameSources;
    std::unique_ptr<ProgramFrameClock> frameClock;
    // Card triggers' OSC messages and keystrokes, and the OSC remote control, which
    // listens from launch on the port the settings name.
    OSCTriggerSender oscTriggers{[] { return Settings::shared().oscApps.get(); }};
    X11KeystrokeSender keystrokes;
    OSCCommandServer oscServer{[] { return Settings::shared().oscServerPort.get(); }, OSCPresentationCommands::make()};
    std::unique_ptr<WebcamCameras> webcamCameras;
    std::unique_ptr<WebcamToolbars> webcamToolbars;
    std::unique_ptr<ProductionSoftwareParts> productionSoftware;
    std::unique_ptr<ProgramStreamDeckState> streamDeckState;
    std::unique_ptr<StreamDeckLinkListener> streamDeck;
};

ProgramParts::ProgramParts() : parts_(std::make_unique<Parts>())
{
    Parts& p = *parts_;
    CardEditorViews::install();
    SceneRendererService::install(&p.renderer);
    CameraLayerControl::install(&p.cameraLayer);
    ExtensionState::install(&CameraExtensionInstaller::shared());
    DebugInfo::installFactory([sink = QPointer<VirtualCameraSink>(&p.cameraSink)]() -> DebugInfo* {
        return new VirtualCameraClientInformation(sink.data(), CameraExtensionDevice::extensionDevice(),
                                                  activeSourcePasses());
    });

    p.cameraSink.start();
    // Devices find the listener on the local network through the Avahi daemon.
    p.veskoServer = std::make_unique<VeskoNetworkServer>(std::make_unique<AvahiServiceAdvertiser>());
    // A camera that names itself gets the control values stored for it.
    p.veskoServer->setStoredSettings([](const QString& cameraName) -> std::shared_ptr<VeskoSourceSettings> {
        const auto configuration = Settings::shared().configuration(SourceSelection::veskoCamera(cameraName));
        const std::optional<SourceSettings>& settings = configuration->settings.get();
        return settings ? settings->veskoSettings() : nullptr;
    });
    // A camera's video enters the program once the user has let the device in.
    p.veskoServer->setApprovals(&CompanionApprovals::shared());
    VeskoServer::install(p.veskoServer.get());
    VeskoNetworkServer* veskoServer = p.veskoServer.get();
    VideoSources::Dependencies dependencies;
    dependencies.veskoCameras = [veskoServer] { return veskoServer->cameras(); };
    dependencies.discovery = &p.discovery;
    dependencies.cameraLayer = &p.cameraLayer;
    VirtualCameraSink* sink = &p.cameraSink;
    dependencies.makeExtensionDevice = [sink](const CaptureDevice& device) -> std::shared_ptr<VirtualCameraAudience> {
        return std::make_shared<ExtensionDeviceAudience>(*sink, ProgramFrameTap::shared(), device);
    };
    p.videoSources = std::make_unique<VideoSources>(std::move(dependencies));
    VideoSourcesState::install(p.videoSources.get());
    VideoSourcesService::install(p.videoSources.get());
    VideoSources* videoSources = p.videoSources.get();
    CameraExtensionInstaller::shared().setRescan([videoSources] { videoSources->updateSources(); });
    CameraExtensionInstaller::shared().startInstalledHelper();

    p.screenCapture = std::make_unique<ScreenCapture>();
    ScreenCaptureState::install(p.screenCapture.get());
    ContentSharingPicker::serve(*p.screenCapture);
    ScreenCapture* capture = p.screenCapture.get();
    PresentMenu::setDisplayNames([capture] { return capture->displayNames(); });
    MoviePlaybackHost::install(&p.movies);
    AppleDeviceFrames::install(&p.deviceFrames);

    SceneRenderer* renderer = &p.renderer;
    DrawingReferenceFrames* reference = &p.drawingReferenceFrames;
    p.slides.setSlideLayerSink([renderer, reference](PixelBufferRef frame, bool visible) {
        reference->setSlide(frame, visible);
        renderer->setSlideFrame(frame, visible);
    });
    SlideService::install(&p.slides);
    p.teleprompter.followSlides(p.slides);
    p.teleprompter.install();

    // The drawing app: found by browsing, its commands acting on the shell, the teleprompter
    // text sent to it.
    DraftoraClientImpl::Options drawingApp;
    drawingApp.browser = std::make_unique<BonjourDraftoraBrowser>();
    drawingApp.commands = &p.drawingAppCommands;
    drawingApp.approvals = &CompanionApprovals::shared();
    p.drawingApp = std::make_unique<DraftoraClientImpl>(std::move(drawingApp));
    p.approvalPrompt = std::make_unique<CompanionApprovalPrompt>(CompanionApprovals::shared());
    p.drawingAppPicker = std::make_unique<DrawingAppPicker>(*p.drawingApp);
    DraftoraClient::install(p.drawingApp.get());
    // The drawing-app button's popover lists the app's remote commands.
    DraftoraControlPanel::install(p.drawingApp.get());
    // The Stream Deck plug-in's link: its keys show this state and their commands run here.
    p.streamDeckState = std::make_unique<ProgramStreamDeckState>(*capture, *p.drawingApp);
    p.streamDeck = std::make_unique<StreamDeckLinkListener>(*p.streamDeckState);
    StreamDeckListener::install(p.streamDeck.get());
    // A design-time preview host listens for nothing.
    if (!isRunningForPreviews()) p.streamDeck->start();
    p.teleprompter.setDrawingAppSender([](const QString& caption) {
        DraftoraClient::shared().sendBasicControlMessage(
            BasicControlMessage(CrossDeviceCommandType::teleprompterText, QStringList{caption}));
    });

    // Program windows and the frame export read the newest frame at the tap, which passes
    // every frame on to the virtual camera.
    ProgramFrameTap& tap = ProgramFrameTap::shared();
    tap.setDownstream(&p.frameSink);
    tap.feedProgramWindows();
    ProgramFeedState& feed = ProgramFeedState::shared();   // after the screen capture: it follows it
    feed.setWindowStreamFactory(&startProgramFeedWindow);
    p.outputMenus = std::make_unique<OutputMenus>(CameraExtensionInstaller::shared(), feed, ScreenCaptureState::shared());
    p.outputMenus->install();
    p.sound = std::make_unique<ProgramSound>(*p.outputMenus);
    p.music = std::make_unique<ProgramMusic>();
    // Opening the program feed's menu lists the windows again rather than waiting for the poll.
    p.outputMenus->programFeedMenu().setRefreshShareableContent([capture] { capture->refresh(); });
    AddAudioSourceButton::setRefreshShareableContent([capture] { capture->refresh(); });
    p.hudBackground = std::make_unique<CameraPreviewBackground>(feed);
    p.hudBackground->install();
    // The teleprompter window shows the movable text box and mirrors itself on request.
    TeleprompterWindowContent::install();
    // Navigation bars show the next step while live and the start-time editor before.
    ScriptNavigationBarContent::install();
    output::RecordingControls::install();
    // Document windows open on the deck editor; the Card and Slides menus act on it.
    EditorWindowInstaller::install();
    // Their inspector column and its toolbar buttons.
    InspectorPanelInstaller::install();
    // Card rows type their text in the rich card text editor.
    CardTextEditorInstaller::install();
    // The welcome window shows the landing: get started, recent scripts, live camera.
    StudioLandingContent::install();
    LandingTileButton::setTileMaker([](const QString& title, const QString& iconName, int size, QWidget* parent) {
        return new TemplateIcon(title, iconName, size, std::nullopt, parent);
    });
    // The web service: generated scripts, cards and pictures, packs, the recording's summary.
    ServicesInstaller::install();
    // A movie import that asks before embedding always has its question shown.
    IngestConfirmationView::serveUnattachedImports();
    MediaIngestion::setMovieConverter(&MovieTranscoder::transcode);
    // The inspector and the screen-sharing panel list the card's triggers for editing.
    TriggersListEditor::install();
    InspectorViewMakers::installed().videoDropZone = [](const std::shared_ptr<Card>& card,
                                                        Binding<std::shared_ptr<MediaIngestion>> ingestion,
                                                        QWidget* parent) -> QWidget* {
        return new VideoDropZone(card, std::move(ingestion), &OpenPanel::chooseFile, parent);
    };
    // The preview boxes of the editor show the card's slide layout button.
    InspectorViewMakers::installed().layoutPicker = [](const std::shared_ptr<TarquelleDoc>& doc,
                                                       const std::shared_ptr<Card>& card,
                                                       const std::shared_ptr<Slide>& slide,
                                                       QWidget* parent) -> QWidget* {
        return new LayoutPicker(doc, card, slide, parent);
    };
    CameraPreview::setVirtualCameraProbe([videoSources] { return videoSources->extensionDevice() != nullptr; });
    CameraPreview::Views previewViews;
    WindowGrab::install(&p.windowGrab);
    previewViews.sceneRendererDebug = [renderer](QWidget* parent) { return new SceneRendererPreview(*renderer, parent); };
    // The camera preview window shows the presenting dashboard beside its picture.
    previewViews.dashboard = [](QWidget* parent) { return new DashboardView(false, parent); };
    // The delay calibration's faces and marking sheet lie over every camera preview; the
    // audio delay panel's "Calculate" starts it, recording through the recording service.
    previewViews.delayCalculation = [](const std::shared_ptr<DelayCalculator>& calculator, QWidget* parent) -> QWidget* {
        return new DelayCalculatorView(calculator, parent);
    };
    DelayCalculator::setRecorderMaker([](const QString& path) { return std::make_shared<output::Recorder>(path); });
    AudioDelayPanel::setCalculationStarter([](const AudioSourceSelection& source) {
        AppState::shared().startDelayCalculation(source);
    });
    CameraPreview::setViews(std::move(previewViews));
    // The Help menu's "URL Commands" window lists the deep links with rows that run them.
    SceneContents::set({{QString::fromLatin1(URLCommandReference::identifier),
                                     QString::fromLatin1(URLCommandReference::windowTitleText),
                                     [] { return new URLCommandReference; }},
                        // The "Debug Panel" window shows the diagnostics list.
                        {QStringLiteral("debug-panel"), QStringLiteral("Debug Panel"),
                         [] { return new DebugInfoWindow; }},
                        // The Window menu's audio windows: the two outputs, the audio sync
                        // timing record and the engine's graph.
                        {QStringLiteral("audio-outputs"), QStringLiteral("Audio Outputs"),
                         [] { return new AudioOutputsView(AudioPadLayout::vertical, AudioState::shared()); }},
                        {QStringLiteral("audio-sync"), QStringLiteral("Audio Sync"),
                         [] { return new AudioSyncDebugView(AudioState::shared()); }},
                        {QStringLiteral("audio-graph"), QStringLiteral("Audio Graph"),
                         [] { return new AudioEngineGraphView(AudioState::shared()); }}});
    // The diagnostics window's "Audio Sync" section is the audio sync timing record.
    DebugInfoWindow::setAudioSyncViewFactory([](AudioState& state) { return new AudioSyncDebugView(state); });
    AppState::setRecorderFactory([](std::function<void(std::shared_ptr<Recorder>)> made) {
        made(std::make_shared<output::Recorder>());
    });

    p.frameSources = std::make_unique<ShellFrameSources>();
    ProgramFrameClock::Sources sources = p.frameSources->sources();
    // The drawing layer shows the drawing app's newest frame on every tick.
    sources.drawingFrame = [] { return DraftoraClient::shared().nextPixelBuffer(); };
    p.drawingReferenceFrames.follow();
    sources.cameraFrameRendered = [reference](const PixelBufferRef& camera, const std::shared_ptr<Presentable>& item,
                                              SceneLayout layout) { reference->send(camera, item, layout); };
    sources.frameRendered = [&feed] { feed.sendProgramFrame(); };
    p.frameClock = std::make_unique<ProgramFrameClock>(p.renderer, tap, std::move(sources));
    p.frameSources->followLayout(*p.frameClock);
    p.webcamCameras = std::make_unique<WebcamCameras>(*p.veskoServer, *p.videoSources, feed);
    p.webcamToolbars = std::make_unique<WebcamToolbars>(*p.veskoServer);
    ProgramFrameClock* clock = p.frameClock.get();
    VirtualCameraRenderer::shared().installFrameClock([clock] { clock->start(); }, [clock] { clock->cancel(); });

    TriggerFiring::install(&p.oscTriggers);
    KeystrokeSender::install(&p.keystrokes);
    OSCService::install(&p.oscServer);
    // A run without services (tests, scripted runs) and a design-time preview listen on nothing.
    if (LaunchOptions::current().servicesEnabled && !isRunningForPreviews()) p.oscServer.startServer();
    // Cards switch OBS scenes and recall mimoLive layer sets through these.
    p.productionSoftware = std::make_unique<ProductionSoftwareParts>();
    // Card rows show their card's edit zone, whose OBS scene picker asks this client.
    CardEditZoneInstaller::install(&p.productionSoftware->obs());
}

ProgramParts::~ProgramParts()
{
    Parts& p = *parts_;
    OSCService::install(nullptr);
    KeystrokeSender::install(nullptr);
    TriggerFiring::install(nullptr);
    CardEditZoneInstaller::uninstall();
    ServicesInstaller::uninstall();
    p.productionSoftware.reset();
    VirtualCameraRenderer::shared().installFrameClock({}, {});
    p.frameClock->cancel();
    p.webcamToolbars.reset();
    p.webcamCameras.reset();
    StreamDeckListener::install(nullptr);
    p.streamDeck.reset();
    p.streamDeckState.reset();
    AppState::setRecorderFactory({});
    AudioDelayPanel::setCalculationStarter({});
    AppState::shared().delayCalculator = nullptr;
    DelayCalculator::setRecorderMaker({});
    p.music.reset();
    AddAudioSourceButton::setRefreshShareableContent({});
    p.sound.reset();
    CameraPreview::setViews({});
    SceneContents::set({});
    InspectorViewMakers::installed().layoutPicker = nullptr;
    WindowGrab::install(nullptr);
    CameraPreview::setVirtualCameraProbe({});
    IngestConfirmationView::stopServing();
    CardTextEditorInstaller::uninstall();
    MediaIngestion::setMovieConverter(nullptr);
    InspectorViewMakers::installed().videoDropZone = nullptr;
    InspectorPanelInstaller::uninstall();
    TriggersListEditor::uninstall();
    EditorWindowInstaller::uninstall();
    output::RecordingControls::uninstall();
    p.hudBackground->uninstall();
    ProgramFeedState::shared().setWindowStreamFactory({});
    ProgramFrameTap::shared().setDownstream(nullptr);
    p.teleprompter.setDrawingAppSender({});
    p.teleprompter.uninstall();
    DraftoraControlPanel::install(nullptr);
    LandingTileButton::setTileMaker({});
    DraftoraClient::install(nullptr);
    SlideService::install(nullptr);
    AppleDeviceFrames::install(nullptr);
    MoviePlaybackHost::install(nullptr);
    PresentMenu::setDisplayNames({});
    ScreenCaptureState::install(nullptr);
    CameraExtensionInstaller::shared().setRescan({});
    VideoSourcesService::install(nullptr);
    VideoSourcesState::install(nullptr);
    VeskoServer::install(nullptr);
    ExtensionState::install(nullptr);
    CameraLayerControl::install(nullptr);
    SceneRendererService::install(nullptr);
    // Work already queued for the render queue may still name these parts: let it run.
    renderQueue().sync([] {});
}

} // namespace vantle
