#include "app/main/ProgramParts.h"

#include "app/dashboard/URLCommandReference.h"
#include "app/dashboard/DashboardInstaller.h"
#include "app/services/views/ServicesInstaller.h"
#include "app/services/views/DebugInfoWindow.h"
#include "app/shell/views/SceneContents.h"
#include "app/main/ProductionSoftwareParts.h"
#include "app/editor/EditorInstaller.h"

#include "app/audio-ui/AudioControlsInstaller.h"
#include "app/audio-ui/AudioEngineGraphView.h"
#include "app/audio-ui/AudioOutputsView.h"
#include "app/audio-ui/AudioSyncDebugView.h"
#include "app/audio-ui/LUFSMeterView.h"
#include "app/audio-ui/WarningsOverlay.h"
#include "app/audio/engine/LUFSMeter.h"
#include "app/dashboard/DesktopHUDAudioViews.h"
#include "app/audio/AudioRouter.h"
#include "app/audio/AudioState.h"
#include "app/audio/ProgramMusic.h"
#include "app/audio/VirtualMic.h"
#include "app/audio/views/AddAudioSourceButton.h"
#include "app/audio/engine/AEAudioDevice.h"
#include "app/control/StreamDeckLinkListener.h"
#include "app/link/CompanionApprovals.h"
#include "app/control/views/ControlInstaller.h"
#include "app/control/views/MenuItemText.h"
#include "app/link/DraftoraClientImpl.h"
#include "app/control/OSCCommandServer.h"
#include "app/control/OSCTriggerSender.h"
#include "app/control/KeystrokeSender.h"
#include "app/link/VeskoNetworkServer.h"
#include "app/link/views/CompanionApprovalPrompt.h"
#include "app/link/views/DrawingAppCommands.h"
#include "app/link/views/DrawingAppPicker.h"
#include "app/link/views/DrawingReferenceFrames.h"
#include "app/link/views/LinkInstaller.h"
#include "app/link/views/WebcamCameras.h"
#include "app/link/views/WebcamToolbars.h"
#include "app/main/ProgramStreamDeckState.h"
#include "app/editor/cards/CardEditZoneInstaller.h"
#include "app/output/CameraExtensionDevice.h"
#include "app/output/CameraExtensionInstaller.h"
#include "app/output/OutputInstaller.h"
#include "app/output/ProgramFeedState.h"
#include "app/output/ProgramFrameTap.h"
#include "app/output/Recorder.h"
#include "app/output/TeleprompterTextService.h"
#include "app/output/views/CameraPreviewBackground.h"
#include "app/output/views/OutputMenus.h"
#include "app/output/views/ProgramFeedMenu.h"
#include "app/output/views/RecordingControls.h"
#include "app/output/VirtualCameraFrameSink.h"
#include "app/output/VirtualCameraSink.h"
#include "app/render/ProgramFrameClock.h"
#include "app/render/RenderInstaller.h"
#include "app/render/RenderQueue.h"
#include "app/render/SceneRenderer.h"
#include "app/render/ShellFrameSources.h"
#include "app/render/SlideRenderService.h"
#include "app/render/views/WidgetWindowGrab.h"
#include "app/shell/AppState.h"
#include "app/shell/OSCPresentationCommands.h"
#include "app/shell/Presentation.h"
#include "app/shell/ScreenCaptureState.h"
#include "app/shell/Settings.h"
#include "app/shell/VideoSourcesService.h"
#include "app/shell/VideoSourcesState.h"
#include "app/sources/CameraLayerControl.h"
#include "app/sources/DeviceFrameCatalogue.h"
#include "app/sources/MovieAudioRouting.h"
#include "app/sources/MoviePlaybackHostImpl.h"
#include "app/sources/ScreenCapture.h"
#include "app/sources/SceneCameraLayer.h"
#include "app/sources/VideoSources.h"
#include "app/sources/views/SourcesInstaller.h"
#include "app/sources/VirtualCameraAudience.h"
#include "platform/capture/WindowList.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/media/CaptureDeviceDiscovery.h"
#include "platform/net/AvahiServiceAdvertiser.h"

#include <QMenu>

#include <algorithm>
#include <optional>
#include <string_view>

namespace vantle {

namespace {

// The virtual camera once the video sources found it: how many watch the program picture,
// for the cameras' capture gate (asked on any thread, answered by the frame tap, whose
// count the frame clock follows too), and the device observer the rest of the program
// watches (a main-thread object, made and let go there).
class ExtensionDeviceAudience final : public VirtualCameraAudience {
public:
    ExtensionDeviceAudience(VirtualCameraSink& sink, ProgramFrameTap& tap, const CaptureDevice& device)
        : tap_(tap), observer_(new CameraExtensionDevice(sink, tap, Settings::shared(), device.uniqueID))
    {
        OutputInstaller::watchSources(*observer_);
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
            QAction* row = menu->addAction((name == preferred ? QStringLiteral("\u2714 ") : QStringLiteral(" ")) + menuItemText(name));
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
    // XTest on X11, the desktop portal on Wayland.
    std::unique_ptr<KeystrokeSender> keystrokes = KeystrokeSender::forSession();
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
    RenderInstaller::install(p.renderer);
    CameraLayerControl::install(&p.cameraLayer);
    OutputInstaller::installVirtualCamera(p.cameraSink);
    // Devices find the listener on the local network through the Avahi daemon.
    p.veskoServer = std::make_unique<VeskoNetworkServer>(std::make_unique<AvahiServiceAdvertiser>());
    // A camera's video enters the program once the user has let the device in.
    p.veskoServer->setApprovals(&CompanionApprovals::shared());
    LinkInstaller::install(*p.veskoServer);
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
    SourcesInstaller::install(*p.screenCapture, p.movies, p.deviceFrames);
    ScreenCapture* capture = p.screenCapture.get();

    DrawingReferenceFrames* reference = &p.drawingReferenceFrames;
    RenderInstaller::installSlides(p.slides, p.renderer,
                                   [reference](const PixelBufferRef& frame, bool visible) { reference->setSlide(frame, visible); });
    p.teleprompter.followSlides(p.slides);
    p.teleprompter.install();

    // The drawing app: found by browsing, its commands acting on the shell, the teleprompter
    // text sent to it.
    p.drawingApp = LinkInstaller::installDrawingApp(p.drawingAppCommands);
    p.approvalPrompt = std::make_unique<CompanionApprovalPrompt>(CompanionApprovals::shared());
    p.drawingAppPicker = std::make_unique<DrawingAppPicker>(*p.drawingApp);
    // The Stream Deck plug-in's link: its keys show this state and their commands run here.
    p.streamDeckState = std::make_unique<ProgramStreamDeckState>(*capture, *p.drawingApp);
    p.streamDeck = std::make_unique<StreamDeckLinkListener>(*p.streamDeckState);
    ControlInstaller::installStreamDeck(*p.streamDeck);
    p.teleprompter.setDrawingAppSender([](const QString& caption) {
        DraftoraClient::shared().sendBasicControlMessage(
            BasicControlMessage(CrossDeviceCommandType::teleprompterText, QStringList{caption}));
    });

    OutputInstaller::installProgramFeed(p.frameSink);
    ProgramFrameTap& tap = ProgramFrameTap::shared();
    ProgramFeedState& feed = ProgramFeedState::shared();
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
    output::RecordingControls::install();
    EditorInstaller::install();
    DashboardInstaller::install(*p.drawingApp, *p.videoSources, p.renderer, p.windowGrab);
    // The web service: generated scripts, cards and pictures, packs, the recording's summary.
    ServicesInstaller::install();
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
                                              SceneLayout layout,
                                              MediaTime time) { reference->send(camera, item, layout, time); };
    sources.frameRendered = [&feed] { feed.sendProgramFrame(); };
    p.frameClock = std::make_unique<ProgramFrameClock>(p.renderer, tap, std::move(sources));
    p.frameSources->followLayout(*p.frameClock);
    p.webcamCameras = std::make_unique<WebcamCameras>(*p.veskoServer, *p.videoSources, feed);
    p.webcamToolbars = std::make_unique<WebcamToolbars>(*p.veskoServer, p.outputMenus->programFeedMenu());
    RenderInstaller::installFrameClock(*p.frameClock);

    ControlInstaller::install(p.oscTriggers, *p.keystrokes, p.oscServer);
    // Cards switch OBS scenes and recall mimoLive layer sets through these.
    p.productionSoftware = std::make_unique<ProductionSoftwareParts>();
    // Card rows show their card's edit zone, whose OBS scene picker asks this client.
    CardEditZoneInstaller::install(&p.productionSoftware->obs());
}

ProgramParts::~ProgramParts()
{
    Parts& p = *parts_;
    ControlInstaller::uninstall();
    CardEditZoneInstaller::uninstall();
    ServicesInstaller::uninstall();
    p.productionSoftware.reset();
    RenderInstaller::uninstallFrameClock(*p.frameClock);
    p.webcamToolbars.reset();
    p.webcamCameras.reset();
    ControlInstaller::uninstallStreamDeck();
    p.streamDeck.reset();
    p.streamDeckState.reset();
    AppState::setRecorderFactory({});
    DashboardInstaller::uninstall();
    p.music.reset();
    AddAudioSourceButton::setRefreshShareableContent({});
    p.sound.reset();
    SceneContents::set({});
    EditorInstaller::uninstall();
    output::RecordingControls::uninstall();
    p.hudBackground->uninstall();
    ProgramFeedState::shared().setWindowStreamFactory({});
    OutputInstaller::uninstallProgramFeed();
    p.teleprompter.setDrawingAppSender({});
    p.teleprompter.uninstall();
    LinkInstaller::uninstallDrawingApp();
    RenderInstaller::uninstallSlides();
    SourcesInstaller::uninstall();
    CameraExtensionInstaller::shared().setRescan({});
    VideoSourcesService::install(nullptr);
    VideoSourcesState::install(nullptr);
    LinkInstaller::uninstall();
    OutputInstaller::uninstallVirtualCamera();
    CameraLayerControl::install(nullptr);
    RenderInstaller::uninstall();
    // Work already queued for the render queue may still name these parts: let it run.
    renderQueue().sync([] {});
}

} // namespace vantle
