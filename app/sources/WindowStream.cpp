/*
 * Starts captures of a window, a display, an application or a shared desktop stream, and routes
 * what they deliver. Picture samples arrive on the stream's own serial queue and cross to the
 * render queue in a shared holder, while sound goes on the audio thread straight to whatever sink
 * is set. Zoom, router and the `started` state are handled on the main thread, so work that begins
 * elsewhere is queued there and checks that the stream still exists. The factories start capture
 * first and attach sound and zoom only once that worked; stop() or the destructor ends it.
 */
#include "app/sources/WindowStream.h"

#include "app/audio/AudioState.h"
#include "app/shell/AppState.h"
#include "platform/capture/ApplicationAudioCapture.h"
#include "platform/capture/ScreenCastSession.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "platform/dispatch/MainQueue.h"

#include <QCoreApplication>
#include <QPointer>

#include <array>
#include <cmath>

namespace vantle {

// Shared with the blocks on the render queue, so that a frame arriving there after the
// stream was released still has a home.
struct WindowStream::Frames {
    // Touched on the render queue alone, so it needs no lock. Empty until the first sample that
    // carries a picture.
    OnRenderQueue<std::shared_ptr<PixelBuffer>> next;
    // Written on the render queue but read from any thread, hence atomic.
    std::atomic<std::shared_ptr<const ScreenSample>> latest;
};

namespace {

// The order must match the value arrays in saveZoom() and savedZoom(), which pair key and number
// by index. Renaming a key makes savedZoom() reject the records already stored.
const char* const zoomKeys[] = {"a", "b", "c", "d", "tx", "ty"};

// Appended to capture names, so that two captures of the same source still get different
// presentation identifiers.
QString newUuidText() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

QString text(const AffineTransform& t)
{
    return QStringLiteral("CGAffineTransform(a: %1, b: %2, c: %3, d: %4, tx: %5, ty: %6)")
        .arg(t.a).arg(t.b).arg(t.c).arg(t.d).arg(t.tx).arg(t.ty);
}

QString text(const std::optional<AffineTransform>& t) { return t ? text(*t) : QStringLiteral("nil"); }

QString text(const std::optional<DisplayInfo>& display)
{
    if (!display) return QStringLiteral("nil");
    const QRect& f = display->frame;
    return QStringLiteral("Display(id: %1, frame: (%2, %3, %4, %5))")
        .arg(display->displayId).arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height());
}

} // namespace

WindowStream::WindowStream(QString presentationIdentifier, std::optional<DisplayInfo> display_,
                           std::optional<WindowInfo> window_, std::optional<Application> application_, bool audio,
                           std::optional<QString> sharedSourceName_)
    : id(QUuid::createUuid()),
      display(std::move(display_)),
      window(std::move(window_)),
      application(std::move(application_)),
      sharedSourceName(std::move(sharedSourceName_)),
      presentationIdentifier_(std::move(presentationIdentifier)),
      frames_(std::make_shared<Frames>())
{
    audioEnabled = audio;
}

WindowStream::~WindowStream()
{
    // The capture first: its last tick may still hand a frame over.
    capture_.reset();
    // The audio callback reaches this stream through a raw pointer and reads audioSink_. That
    // member is declared last and so would be destroyed before audioCapture_; releasing the
    // capture here lets it go while the sink still exists.
    audioCapture_.reset();
}

// The plain stream bypasses makeFull(): it has no display, window or application, so name() is
// empty, and it neither follows the shared zoom nor gets a router.
std::shared_ptr<WindowStream> WindowStream::make(const QString& identifier, const CaptureStream::Target& target,
                                                 const QRectF& sourceRect, QString* error)
{
    std::shared_ptr<WindowStream> stream(new WindowStream(identifier, std::nullopt, std::nullopt, std::nullopt, false));
    CaptureStream::Configuration configuration;
    // Fractions are cut off, not rounded: a rectangle of 1280.9 by 720.5 is delivered as 1280 by
    // 720.
    configuration.outputSize = QSize(int(std::trunc(sourceRect.width())), int(std::trunc(sourceRect.height())));
    configuration.sourceRect = sourceRect;
    if (auto failure = stream->start(target, configuration)) {
        if (error) *error = *failure;
        return nullptr;
    }
    return stream;
}

std::shared_ptr<WindowStream> WindowStream::make(const WindowInfo& window, bool audio, QString* error)
{
    // The owner and the title may both be missing; the separator stays, so an untitled window of
    // "Editor" becomes "Editor: ". name() builds the same text.
    const auto owner = window.owningApplication;
    // The window is known before start-up, so that the audio route and the saved zoom go
    // by the window's own capture name.
    const QString name = (owner ? owner->name : QString()) + QStringLiteral(": ") + window.title.value_or(QString());
    return makeFull(name + newUuidText(), std::nullopt, window, std::nullopt, CaptureStream::Target::ofWindow(window.windowId),
                    audio, error);
}

std::shared_ptr<WindowStream> WindowStream::make(const DisplayInfo& display, QString* error)
{
    return makeFull(display.captureName() + newUuidText(), display, std::nullopt, std::nullopt,
                    CaptureStream::Target::ofDisplay(display), false, error);
}

std::shared_ptr<WindowStream> WindowStream::make(const Application& application, const DisplayInfo& display, bool audio,
                                                 QString* error)
{
    // The display goes along with the application because applyZoom() needs its size. name() still
    // answers with the application, which it asks before the display.
    return makeFull(application.name + newUuidText(), display, std::nullopt, application,
                    CaptureStream::Target::ofApplication(display, application.processId), audio, error);
}

std::shared_ptr<WindowStream> WindowStream::make(const QString& captureName, std::shared_ptr<ScreenCastSession> session,
                                                 QString* error)
{
    // Refused before anything is built, since shownStream() is asked just below for a size and a
    // node.
    if (!session || session->streams().empty()) {
        if (error) *error = QStringLiteral("The desktop shares no stream");
        return nullptr;
    }
    // The zoom counts in the shared picture's size; until it is known, in the program's.
    const QSize size = session->shownStream().size.value_or(QSize(outputWidth, outputHeight));
    // An absent size was replaced above; this catches a size that is known but has an empty side.
    // applyZoom() multiplies the translation by width and height, and a zero there would wipe it
    // out.
    const DisplayInfo display{session->shownStream().nodeId, QRect(QPoint(0, 0), size.isEmpty() ? QSize(outputWidth, outputHeight) : size)};
    // The name goes in twice: with a fresh UUID as the presentation identifier, and bare as the
    // shared source name, under which the zoom is stored and found again.
    return makeFull(captureName + newUuidText(), display, std::nullopt, std::nullopt,
                    CaptureStream::Target::ofScreenCast(std::move(session)), false, error, captureName);
}

// Builds, starts, then attaches sound and zoom. A failed start returns before any router or
// subscription exists, so there is nothing to undo.
std::shared_ptr<WindowStream> WindowStream::makeFull(const QString& identifier, std::optional<DisplayInfo> display,
                                                     std::optional<WindowInfo> window, std::optional<Application> application,
                                                     const CaptureStream::Target& target, bool audio, QString* error,
                                                     std::optional<QString> sharedSourceName)
{
    std::shared_ptr<WindowStream> stream;
    {
        // Made off the main thread too (the program feed starts its window there), yet it
        // belongs to the main thread, where its state is read and where it is stopped.
        ObservableObject::MadeForThread home(QCoreApplication::instance()->thread());
        stream.reset(new WindowStream(identifier, std::move(display), std::move(window), std::move(application), audio,
                                      std::move(sharedSourceName)));
    }

    CaptureStream::Configuration configuration;
    // No source rectangle is set, so capture begins with the whole content until a zoom narrows
    // it.
    configuration.outputSize = QSize(outputWidth, outputHeight);
    if (auto failure = stream->start(target, configuration)) {
        if (error) *error = *failure;
        return nullptr;
    }

    // The router puts the application's sound into the mix as a channel of its own. It
    // reads the stored settings of the audio model, which lives on the main thread: a
    // stream made elsewhere gets its router there, unless it stopped by then.
    if (audio) {
        // Held weakly, so that a block waiting in the main queue does not keep a released stream
        // alive.
        auto attach = [weak = std::weak_ptr<WindowStream>(stream)] {
            const auto self = weak.lock();
            if (!self || !self->started.get() || self->audioRouter_) return;
            self->audioRouter_ = AudioRouter::make(self->name(), AudioSourceSelection::screen(self), true,
                                                   AudioState::shared().audioController());
        };
        // On the main thread the router exists when the factory returns; from another thread
        // audioRouter() may still be null for a while.
        if (MainQueue::isCurrent())
            attach();
        else
            MainQueue::async(std::move(attach));
    }

    // The window's owner comes first, then the application; 0 stands for neither, and the test
    // below then starts no audio capture.
    const std::int64_t pid = stream->window && stream->window->owningApplication ? stream->window->owningApplication->processId
                             : stream->application                               ? stream->application->processId
                                                                                 : 0;
    if (audio && pid > 0) {
        // The stream owns this capture, so a shared pointer in the callback would be a cycle that
        // keeps both alive for good.
        WindowStream* raw = stream.get();
        stream->audioCapture_ = std::make_unique<ApplicationAudioCapture>(
            pid, [raw](const float* interleaved, int frames) { raw->didOutputAudio(interleaved, frames); });
        // Without audio the picture still runs.
        if (auto failure = stream->audioCapture_->start())
            logLine(QStringLiteral("No application audio for ") + logExcerpt(stream->name()) + QStringLiteral(": ") + *failure);
    }
    // Subscribe first, restore second: both run through onMainThread() in this order, so the
    // stream already follows the shared zoom when the saved one is set.
    stream->followSharedContentTransform(stream);
    stream->restoreSavedZoom();
    return stream;
}

// Returns the reason for a failure, or nothing on success; `started` turns true only in the second
// case.
std::optional<QString> WindowStream::start(const CaptureStream::Target& target, const CaptureStream::Configuration& configuration)
{
    capture_ = std::make_unique<CaptureStream>(target, configuration, screenFrameQueue_);
    // The error is handled later on the main queue, when the stream may be gone, so that block
    // holds a guarded pointer and not `this`.
    QPointer<WindowStream> self(this);
    auto failure = capture_->start([this](ScreenSample sample) { didOutputScreenSample(std::move(sample)); },
                                   [self](const QString& error) {
                                       MainQueue::async([self, error] {
                                           // After stop() `started` is false, so an error that
                                           // arrives late from a deliberately ended capture is not
                                           // announced.
                                           if (!self || !self->started.get()) return;
                                           logLine(QStringLiteral("Window stream ") + logExcerpt(self->name()) +
                                                   QStringLiteral(" stopped: ") + error);
                                           if (self->audioCapture_) self->audioCapture_->stop();
                                           self->started = false;
                                           emit self->stoppedWithError(error);
                                       });
                                   });
    if (failure) return failure;
    started = true;
    return std::nullopt;
}

// The order of the tests matters: a screen cast and an application stream both carry a display
// too, so the display comes last. The result is part of the key for stored zooms, so a changed
// format loses them.
QString WindowStream::name() const
{
    if (sharedSourceName) return *sharedSourceName;
    if (window) {
        const auto& owner = window->owningApplication;
        return (owner ? owner->name : QString()) + QStringLiteral(": ") + window->title.value_or(QString());
    }
    if (application) return application->name;
    if (display) return display->captureName();
    return {};
}

std::optional<QString> WindowStream::title() const
{
    if (window && window->title) return window->title;
    if (application) return application->name;
    return std::nullopt;
}

void WindowStream::setAudioSink(AudioSink sink)
{
    // An empty function is stored as null, so didOutputAudio() has one pointer to test.
    audioSink_.store(sink ? std::make_shared<const AudioSink>(std::move(sink)) : nullptr);
}

void WindowStream::stop()
{
    if (capture_) capture_->stop();
    if (audioCapture_) audioCapture_->stop();
    // Taking the router out of the member first means that a second stop() finds none. The queued
    // block holds its own share, so the disconnect still happens if the stream is released
    // meanwhile.
    if (auto router = std::exchange(audioRouter_, nullptr)) {
        if (MainQueue::isCurrent())
            router->disconnect();
        else
            MainQueue::async([router] { router->disconnect(); });
    }
    if (started.get()) started = false;
}

void WindowStream::didOutputScreenSample(ScreenSample sample)
{
    // Dropped before the render queue, so switching video off leaves the last picture standing.
    if (!videoEnabled) return;
    // Straight onto the render queue from this serial queue: frames arrive in order.
    auto frames = frames_;
    auto shared = std::make_shared<const ScreenSample>(std::move(sample));
    renderQueueAsync([frames, shared] {
        assertOnRenderQueue();
        frames->latest.store(shared);
        // A sample without a picture becomes the latest sample but does not blank what the
        // renderer draws.
        if (shared->imageBuffer) frames->next.value = shared->imageBuffer;
    });
}

void WindowStream::didOutputAudio(const float* interleaved, int frames)
{
    if (!audioEnabled) return;
    // The loaded share keeps the sink alive through the call, even if setAudioSink() replaces it
    // at that moment.
    if (auto sink = audioSink_.load()) (*sink)(interleaved, frames);
}

// Does not consume the frame: the same buffer is returned until a newer one arrives, and null
// before the first.
std::shared_ptr<PixelBuffer> WindowStream::nextPixelBuffer()
{
    assertOnRenderQueue();
    return frames_->next.value;
}

std::shared_ptr<const ScreenSample> WindowStream::latestSampleBuffer() const { return frames_->latest.load(); }

void WindowStream::saveZoom(const std::optional<AffineTransform>& zoom)
{
    logLine(QStringLiteral("Storing transform ") + text(zoom));
    // Uses the capture name without the UUID, so that a later capture of the same source finds the
    // zoom.
    const QString key = QStringLiteral("transform-") + name();
    if (!zoom) {
        Defaults::standard().remove(key);
        return;
    }
    const std::array<double, 6> values{zoom->a, zoom->b, zoom->c, zoom->d, zoom->tx, zoom->ty};
    Json record = Json::object();
    for (size_t i = 0; i < values.size(); ++i) record[zoomKeys[i]] = values[i];
    Defaults::standard().setValue(key, record);
}

// All or nothing: a record with a missing or non-numeric entry counts as no zoom, so a half-read
// transform is never applied.
std::optional<AffineTransform> WindowStream::savedZoom() const
{
    const auto record = Defaults::standard().value(QStringLiteral("transform-") + name());
    if (!record || !record->is_object()) return std::nullopt;
    std::array<double, 6> values{};
    for (size_t i = 0; i < values.size(); ++i) {
        const auto found = record->find(zoomKeys[i]);
        if (found == record->end() || !found->is_number()) return std::nullopt;
        values[i] = found->get<double>();
    }
    return AffineTransform{values[0], values[1], values[2], values[3], values[4], values[5]};
}

void WindowStream::applyZoom(const AffineTransform& zoom)
{
    // Without a display there is no size to scale the translation by, so the rectangle stays as it
    // is.
    if (!display || !capture_) {
        logLine(QStringLiteral("couldn't set zoom transform ") + text(zoom) + QStringLiteral(" display: ") + text(display) +
                QStringLiteral(" stream : ") + (capture_ ? presentationIdentifier_ : QStringLiteral("nil")) +
                QStringLiteral(","));
        return;
    }
    logLine(QStringLiteral("applying transform ") + text(zoom));
    AffineTransform scaled = zoom;
    scaled.tx = zoom.tx * display->width();
    scaled.ty = zoom.ty * display->height();
    // The zoom maps content to picture; the inverse tells which content lies under the picture's
    // corners. On a 1920 by 1080 display, scale 2 with translation -0.5, -0.5 becomes -960, -540.
    // Corner (0, 0) then maps back to (480, 270) and (1920, 1080) to (1440, 810), the middle half
    // of each side.
    const AffineTransform inverse = scaled.inverted();
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    // All four corners are needed: under a rotation or a flip any of them can be the outermost,
    // and the result is their bounding box.
    for (auto [cx, cy] : {std::pair{0.0, 0.0}, {double(outputWidth), 0.0}, {0.0, double(outputHeight)},
                          {double(outputWidth), double(outputHeight)}}) {
        double mx = 0, my = 0;
        inverse.apply(cx, cy, mx, my);
        left = std::min(left, mx);
        top = std::min(top, my);
        right = std::max(right, mx);
        bottom = std::max(bottom, my);
    }
    // Starts from the running configuration so that the output size is kept and only the rectangle
    // changes.
    CaptureStream::Configuration configuration = capture_->configuration();
    configuration.sourceRect = QRectF(QPointF(left, top), QPointF(right, bottom));
    capture_->updateConfiguration(configuration);
}

std::optional<QRectF> WindowStream::sourceRect() const
{
    return capture_ ? capture_->configuration().sourceRect : std::nullopt;
}

void WindowStream::onMainThread(std::function<void(WindowStream&)> work)
{
    QPointer<WindowStream> self(this);
    auto run = [self, work = std::move(work)] {
        // Tested when the block runs, not when it is queued, because the stream may be deleted in
        // between.
        if (self) work(*self);
    };
    if (MainQueue::isCurrent()) run();
    else MainQueue::async(std::move(run));
}

void WindowStream::followSharedContentTransform(const std::shared_ptr<WindowStream>& self)
{
    // The zoom is main-thread state: a stream made elsewhere subscribes once it gets there.
    // The stream's last holder may be the render queue, which then deletes it on its own
    // thread while the main thread announces a zoom: the stream is zoomed only while the
    // announcement holds it.
    onMainThread([weak = std::weak_ptr<WindowStream>(self)](WindowStream& stream) {
        AppState& state = AppState::shared();
        state.sinkSharedContentTransform(&stream, [weak](const AffineTransform& zoom) {
            if (const std::shared_ptr<WindowStream> held = weak.lock()) held->applyZoom(zoom);
        });
        // Takes up the zoom in force now, without waiting for the next announcement.
        stream.applyZoom(state.sharedContentTransform());
    });
}

// The saved zoom becomes the shared one and is applied to the current card too, so it reaches
// beyond this stream. With nothing saved the shared zoom is left alone.
void WindowStream::restoreSavedZoom()
{
    onMainThread([](WindowStream& stream) {
        if (const auto zoom = stream.savedZoom()) {
            AppState::shared().setSharedContentTransform(*zoom);
            AppState::shared().applySharedContentTransformToCurrentCard();
        }
    });
}

} // namespace vantle
