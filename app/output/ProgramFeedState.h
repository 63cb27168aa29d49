// What the program feed is and where it goes: the program picture or one captured
// window, sent frame by frame to one companion webcam-app device (found by name among
// the devices the user approved) while the user wants it. It also carries the desktop HUD's background mode, whose choice of
// a named source picks the feed's source.
//
// State lives on the main thread. The render queue, which calls sendProgramFrame() each
// program frame, reads an immutable snapshot of what it needs (switch, device name,
// active source, devices), republished after every change; it may be one frame late.
#pragma once

#include "app/output/DesktopHUDMode.h"
#include "app/output/ProgramFeedDevice.h"
#include "app/output/ProgramFeedSource.h"
#include "app/shell/PublishedAppStorage.h"
#include "app/shell/ShareableWindow.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantle {

class Defaults;
class SerialQueue;
class ScreenCaptureState;

class ProgramFeedState : public ObservableObject {
    Q_OBJECT
public:
    using Devices = std::vector<std::shared_ptr<ProgramFeedDevice>>;
    using Windows = std::optional<std::vector<ShareableWindow>>;
    // Starts a video-only capture of the window; nullptr (with the reason) when it cannot.
    // Runs off the main thread.
    using WindowStreamFactory = std::function<std::shared_ptr<ProgramFeedWindow>(const ShareableWindow&, QString* error)>;
    // The program picture of the virtual camera; render queue.
    using ProgramFrame = std::function<PixelBufferRef()>;
    using HostClock = std::function<MediaTime()>;

    // Made on the first use from the main thread; lives until the process exits.
    static ProgramFeedState& shared();

    ProgramFeedState(Defaults& store, ScreenCaptureState& screenCapture, QObject* parent = nullptr);
    ~ProgramFeedState() override;

    // "App: Title"; an empty part where the window has no owner or no title.
    static QString displayName(const ShareableWindow& window);

    PublishedAppStorage<bool> shouldSendToVesko;
    PublishedAppStorage<QString> sourceName;
    PublishedAppStorage<QString> outputDeviceName;
    // Set through setMode(), which also runs the mode change.
    Published<DesktopHUDMode> mode{this, DesktopHUDMode::programFeed(DesktopHUDMode::kVirtualCamera)};
    // A direct write changes only the value; no stream is started or stopped.
    Published<ProgramFeedSource> activeSource{this, ProgramFeedSource::virtualCamera()};
    Published<bool> isSending{this, false};
    // The connected webcam-app devices, in connection order; the companion link keeps it.
    Published<Devices> devices{this};

    void setMode(DesktopHUDMode value);
    // Starts the window's stream in the background; once it runs it becomes the active
    // source. Returns at once.
    void startWindowStream(const ShareableWindow& window);
    // The approved device named like outputDeviceName; nullptr when none is connected.
    std::shared_ptr<ProgramFeedDevice> chosenDevice() const;

    // Render queue: sends the active source's newest frame to the chosen device.
    void sendProgramFrame();

    // Collaborators; the defaults use the shared frame tap and the host clock, and start
    // no window capture (the running program installs the window capture's factory).
    void setWindowStreamFactory(WindowStreamFactory factory);
    void setProgramFrame(ProgramFrame frame);
    void setHostClock(HostClock clock);
    // Ends when the window streams still being started have finished; for tests.
    void waitForPendingStarts();

    // Run at creation, and for every window-list change.
    void windowsChanged(const Windows& windows);
    void startSending();
    void stopSending();

private:
    struct Snapshot {
        bool shouldSend = false;
        QString outputDeviceName;
        ProgramFeedSource activeSource;
        Devices devices;
    };
    void publishSnapshot();
    void modeChanged(const DesktopHUDMode& value);
    static std::shared_ptr<ProgramFeedDevice> find(const Devices& devices, const QString& name);

    ScreenCaptureState& screenCapture_;
    std::atomic<std::shared_ptr<const Snapshot>> snapshot_;
    std::shared_ptr<const WindowStreamFactory> factory_;
    std::atomic<std::shared_ptr<const ProgramFrame>> programFrame_;
    std::atomic<std::shared_ptr<const HostClock>> hostClock_;
    std::unique_ptr<SerialQueue> starts_;
    // Main thread: false once this state is gone, for starts still finishing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace vantle
