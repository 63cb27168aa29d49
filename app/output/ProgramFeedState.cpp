/*
 * Chooses a picture source and a device on the main thread and sends frames from the render queue.
 * Each change to the state makes publishSnapshot() store a fresh Snapshot, the only view of that
 * state sendProgramFrame() takes. Window captures start on a serial queue of their own and come
 * back through the main queue to become activeSource. Windows are matched by display name, both
 * when a mode is chosen and when the window list changes.
 */
#include "app/output/ProgramFeedState.h"

#include "app/output/ProgramFrameTap.h"
#include "app/render/ProgramFrameClock.h"
#include "app/render/RenderQueue.h"
#include "app/shell/ScreenCaptureState.h"
#include "platform/core/Defaults.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/SerialQueue.h"

#include <algorithm>

namespace vantle {

ProgramFeedState& ProgramFeedState::shared()
{
    static ProgramFeedState* state = new ProgramFeedState(Defaults::standard(), ScreenCaptureState::shared());
    return *state;
}

ProgramFeedState::ProgramFeedState(Defaults& store, ScreenCaptureState& screenCapture, QObject* parent)
    : ObservableObject(parent),
      shouldSendToVesko(this, store, QStringLiteral("should-send-program-feed-to-vesko"), false),
      sourceName(this, store, QStringLiteral("program-feed-source-name"), QString()),
      outputDeviceName(this, store, QStringLiteral("program-feed-output-device-name"), QString()),
      screenCapture_(screenCapture),
      starts_(std::make_unique<SerialQueue>(QStringLiteral("program-feed-window-start")))
{
    // An empty function rather than a null pointer: startWindowStream() hands factory_ on and
    // dereferences it without a null test.
    factory_ = std::make_shared<const WindowStreamFactory>();
    setProgramFrame([] { return ProgramFrameTap::shared().newestFrame(); });
    setHostClock(&ProgramFrameClock::hostTime);
    // Published once by hand, so the render queue has a snapshot before the first change.
    publishSnapshot();
    // Every stored change republishes what the render queue reads (after it is stored).
    connect(this, &ObservableObject::changed, this, &ProgramFeedState::publishSnapshot);

    screenCapture_.allWindows.sink(this, [this](const Windows& windows) { windowsChanged(windows); });
    windowsChanged(screenCapture_.allWindows.get());
    startSending();
}

// Runs on the main thread, as alive_ is a plain bool read there. It is cleared before the wait, so
// a start that finishes meanwhile posts a step that does nothing.
ProgramFeedState::~ProgramFeedState()
{
    *alive_ = false;
    starts_.reset();   // waits for a start in progress
}

QString ProgramFeedState::displayName(const ShareableWindow& window)
{
    // This text is the key that windows are found by, so changing its form breaks stored source
    // names. A window "Notes" without an owner gives ": Notes".
    return (window.owningApplication ? window.owningApplication->name : QString()) + QStringLiteral(": ") +
           window.title;
}

void ProgramFeedState::publishSnapshot()
{
    // A new object each time: a reader still holding the previous snapshot keeps it whole and
    // unchanged.
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->shouldSend = shouldSendToVesko.get();
    snapshot->outputDeviceName = outputDeviceName.get();
    snapshot->activeSource = activeSource.get();
    snapshot->devices = devices.get();
    snapshot_.store(std::move(snapshot));
}

std::shared_ptr<ProgramFeedDevice> ProgramFeedState::find(const Devices& devices, const QString& name)
{
    // The first match wins when two approved devices share a name.
    for (const auto& device : devices)
        if (device && device->isApproved() && device->name() == name) return device;
    return nullptr;
}

std::shared_ptr<ProgramFeedDevice> ProgramFeedState::chosenDevice() const
{
    return find(devices.get(), outputDeviceName.get());
}

void ProgramFeedState::setMode(DesktopHUDMode value)
{
    mode.set(value);
    modeChanged(value);
}

void ProgramFeedState::modeChanged(const DesktopHUDMode& value)
{
    if (value.kind == DesktopHUDMode::Kind::transparentWindow) {
        // Only the stored name is reset here; activeSource keeps its value.
        sourceName.set(QString::fromLatin1(DesktopHUDMode::kVirtualCamera));
        return;
    }
    sourceName.set(value.sourceName);
    if (value.sourceName == QLatin1String(DesktopHUDMode::kVirtualCamera)) {
        activeSource.set(ProgramFeedSource::virtualCamera());
        return;
    }
    const Windows& windows = screenCapture_.allWindows.get();
    // The name is already stored, so windowsChanged() can still start the window when a list
    // arrives, provided no window stream is active then.
    if (!windows) return;
    for (const ShareableWindow& window : *windows) {
        if (displayName(window) == value.sourceName) {
            startWindowStream(window);
            return;
        }
    }
}

void ProgramFeedState::windowsChanged(const Windows& windows)
{
    // No list means nothing is known, so nothing changes; an empty list means that no window is
    // left.
    if (!windows) return;
    const ProgramFeedSource source = activeSource.get();
    if (source.kind == ProgramFeedSource::Kind::windowStream) {
        const QString streamName = source.name();
        // The match is by name, so a window whose title changes counts as gone.
        const bool onScreen = std::any_of(windows->begin(), windows->end(),
                                          [&](const ShareableWindow& w) { return displayName(w) == streamName; });
        if (!onScreen) stopSending();
        return;
    }
    // Also reached when the source is none, so a window that comes back under the stored name is
    // started again. "virtual-camera" matches no window, since every display name contains ": ".
    const QString wanted = sourceName.get();
    for (const ShareableWindow& window : *windows) {
        if (displayName(window) == wanted) {
            startWindowStream(window);
            return;
        }
    }
}

void ProgramFeedState::startWindowStream(const ShareableWindow& window)
{
    // The start keeps the factory that was set when it was queued; a later
    // setWindowStreamFactory() affects only later starts.
    std::shared_ptr<const WindowStreamFactory> factory = factory_;
    std::weak_ptr<bool> alive = alive_;
    starts_->async([this, factory, window, alive] {
        if (!*factory) return;
        QString error;
        std::shared_ptr<ProgramFeedWindow> stream = (*factory)(window, &error);
        if (!stream) return;   // the source stays as it was
        // Made active on the main thread, where the rest of the state lives; a stream
        // that arrives after this state is gone ends with its last reference.
        MainQueue::async([this, alive, stream = std::move(stream)]() mutable {
            // The lock fails when the state is fully gone; the value is false while its destructor
            // is still running.
            const auto living = alive.lock();
            if (!living || !*living) return;
            activeSource.set(ProgramFeedSource::windowStream(std::move(stream)));
        });
    });
}

void ProgramFeedState::waitForPendingStarts()
{
    // The queue is serial, so this empty block runs after all earlier starts. The step that sets
    // activeSource is on the main queue and may still be pending.
    starts_->sync([] {});
}

void ProgramFeedState::startSending()
{
    if (!shouldSendToVesko.get()) return;
    const auto device = chosenDevice();
    if (!device) return;
    if (!device->isSendingProgramFeed()) {
        device->startProgramFeed();
        isSending.set(true);
    }
}

void ProgramFeedState::stopSending()
{
    // Acts on the device outputDeviceName names now, so call it before changing that name if the
    // former device is to stop.
    const auto device = chosenDevice();
    if (!device || !device->isSendingProgramFeed()) return;
    device->stopProgramFeed();
    // With the source at none, sendProgramFrame() returns before the point where it would start
    // the device again.
    activeSource.set(ProgramFeedSource::none());
    isSending.set(false);
}

void ProgramFeedState::sendProgramFrame()
{
    assertOnRenderQueue();
    // Loaded once, so the switch, device and source used for this frame belong to the same
    // publication.
    const std::shared_ptr<const Snapshot> snapshot = snapshot_.load();
    if (!snapshot || !snapshot->shouldSend) return;
    const auto device = find(snapshot->devices, snapshot->outputDeviceName);
    if (!device) return;

    PixelBufferRef frame;
    switch (snapshot->activeSource.kind) {
    case ProgramFeedSource::Kind::none:
        return;
    case ProgramFeedSource::Kind::virtualCamera:
        if (const auto programFrame = programFrame_.load(); programFrame && *programFrame) frame = (*programFrame)();
        break;
    case ProgramFeedSource::Kind::windowStream:
        if (snapshot->activeSource.stream) frame = snapshot->activeSource.stream->latestPixelBuffer();
        break;
    }
    // Tested before the device is started, so no encoder is made until there is a picture to send.
    if (!frame || frame->width() <= 0 || frame->height() <= 0) return;

    if (!device->isSendingProgramFeed()) device->startProgramFeed();
    const auto clock = hostClock_.load();
    const MediaTime now = clock && *clock ? (*clock)() : ProgramFrameClock::hostTime();
    // Asked again after the start, because the main thread may stop the device in between.
    if (device->hasEncoder()) device->encode(std::move(frame), now, device->programFeedFrameRate());
}

// Main thread only: factory_ is a plain pointer, unlike the frame and clock functions, which the
// render queue loads atomically.
void ProgramFeedState::setWindowStreamFactory(WindowStreamFactory factory)
{
    factory_ = std::make_shared<const WindowStreamFactory>(std::move(factory));
}

void ProgramFeedState::setProgramFrame(ProgramFrame frame)
{
    programFrame_.store(std::make_shared<const ProgramFrame>(std::move(frame)));
}

void ProgramFeedState::setHostClock(HostClock clock)
{
    hostClock_.store(std::make_shared<const HostClock>(std::move(clock)));
}

} // namespace vantle
