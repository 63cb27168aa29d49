/*
 * Turns a display, a window, one application's windows or a desktop screen cast into a run of BGRA
 * frames. open() sets up the source on first use and keeps it, start() puts a repeating timer on
 * the queue, and each tick() has makeFrame() grab, scale, mask and add the pointer before the
 * sample goes to the handler. captureOnce() takes the same path without the timer, so it is
 * refused while the stream runs. A skipped frame leaves the stream going; a fatal one clears
 * running and calls the stop handler.
 */
#include "platform/capture/CaptureStream.h"

#include "platform/capture/CursorCapture.h"
#include "platform/capture/DisplayCapture.h"
#include "platform/capture/ScreenCastReader.h"
#include "platform/capture/WindowCapture.h"
#include "platform/capture/WindowList.h"
#include "platform/capture/XcbConnection.h"
#include "platform/dispatch/RepeatingTimer.h"
#include "platform/media/PixelBufferPool.h"

#include <QPainter>
#include <QRegion>

#include <chrono>
#include <cstring>
#include <mutex>

namespace vantle {

struct CaptureStream::State {
    Target target;
    SerialQueue& queue;
    mutable std::mutex configurationMutex;
    Configuration configuration;

    // Declared before the display, window and cursor captures, which are built on it, so that it
    // is destroyed after them. It stays null for a screen cast, and open() takes either this or
    // screenCast as the sign that the source is ready.
    std::unique_ptr<XcbConnection> connection;
    std::unique_ptr<DisplayCapture> display;
    std::unique_ptr<WindowCapture> window;
    std::unique_ptr<CursorCapture> cursor;
    std::unique_ptr<ScreenCastReader> screenCast;
    std::unique_ptr<PixelBufferPool> pool;
    std::vector<QRect> applicationAreas;   // on the X screen
    int ticksUntilAreaRefresh = 0;

    SampleHandler onSample;
    StopHandler onStop;
    std::unique_ptr<RepeatingTimer> timer;
    std::atomic<bool> running{false};

    State(Target t, Configuration c, SerialQueue& q) : target(std::move(t)), queue(q), configuration(std::move(c)) {}

    bool open(QString* error);
    // A frame, or nothing: `fatal` tells an ended source from a skipped tick.
    std::optional<ScreenSample> makeFrame(QString* error, bool* fatal);
    void tick();
    void refreshApplicationAreas();
};

namespace {

// One pass from the captured pixels into the frame; depth-24 pixels get an opaque alpha.
void copyOpaque(const QImage& source, QImage& target)
{
    // RGB32 leaves the top byte unused, so a pixel of 0x00336699 must become 0xff336699 to count
    // as opaque. Other formats are copied a row at a time, since the two images may have different
    // line lengths; the target must be at least as large as the source.
    const bool forceAlpha = source.format() == QImage::Format_RGB32;
    for (int y = 0; y < source.height(); ++y) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(source.constScanLine(y));
        auto* to = reinterpret_cast<std::uint32_t*>(target.scanLine(y));
        if (!forceAlpha) {
            std::memcpy(to, from, size_t(source.width()) * 4);
            continue;
        }
        for (int x = 0; x < source.width(); ++x) to[x] = from[x] | 0xff000000u;
    }
}

void makeOpaque(QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) row[x] |= 0xff000000u;
    }
}

// The frame area that shows the content, keeping its proportions (letterboxed).
QRectF fitted(QSizeF content, QSizeF frame)
{
    if (content.isEmpty()) return {};
    // The smaller ratio makes both sides fit. Content of 1920x1080 in a 1280x1280 frame has ratios
    // 0.667 and 1.185, so it becomes 1280x720 and starts 280 pixels down.
    const double scale = std::min(frame.width() / content.width(), frame.height() / content.height());
    const QSizeF size = content * scale;
    return QRectF(QPointF((frame.width() - size.width()) / 2, (frame.height() - size.height()) / 2), size);
}

MediaTime now()
{
    // The steady clock keeps timestamps from jumping when the wall clock is set.
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch();
    return MediaTime::fromSeconds(std::chrono::duration<double>(ticks).count(), 1000000000);
}

} // namespace

bool CaptureStream::State::open(QString* error)
{
    if (connection || screenCast) return true;
    if (target.kind == Target::Kind::screenCast) {
        auto reader = std::make_unique<ScreenCastReader>(target.screenCast);
        if (auto failure = reader->start()) {
            if (error) *error = *failure;
            return false;
        }
        screenCast = std::move(reader);
        return true;
    }
    auto opened = XcbConnection::open(error);
    if (!opened) return false;
    if (!opened->hasShm()) {
        if (error) *error = QStringLiteral("The X server has no MIT-SHM extension: nothing can be captured");
        return false;
    }
    std::unique_ptr<WindowCapture> windowCapture;
    if (target.kind == Target::Kind::window) {
        windowCapture = std::make_unique<WindowCapture>(*opened, target.windowId);
        if (!windowCapture->open(error)) return false;
    }
    // The members are filled only after the steps that can fail, so a failed open() leaves them
    // null and the next call tries again from the beginning.
    connection = std::move(opened);
    window = std::move(windowCapture);
    if (target.kind != Target::Kind::window) display = std::make_unique<DisplayCapture>(*connection, target.display);
    cursor = std::make_unique<CursorCapture>(*connection);
    return true;
}

void CaptureStream::State::refreshApplicationAreas()
{
    applicationAreas.clear();
    for (const WindowInfo& info : WindowList::current(*connection))
        if (info.owningApplication && info.owningApplication->processId == target.processId)
            applicationAreas.push_back(info.frame);
}

std::optional<ScreenSample> CaptureStream::State::makeFrame(QString* error, bool* fatal)
{
    *fatal = false;
    Configuration config;
    {
        // One copy serves the whole frame, so updateConfiguration() cannot change sizes halfway
        // through.
        std::lock_guard lock(configurationMutex);
        config = configuration;
    }

    QImage whole;
    QRect content;
    QPoint contentOnScreen;
    std::optional<ScreenCastReader::Picture> cast;
    if (screenCast) {
        cast = screenCast->newest();
        if (auto ended = screenCast->endedWith()) {
            if (error) *error = *ended;
            *fatal = true;
            return std::nullopt;
        }
        if (!cast) {
            if (error) *error = QStringLiteral("No picture from the desktop yet");
            return std::nullopt;
        }
        whole = cast->image;
        content = whole.rect();
    } else if (window) {
        bool closed = false;
        whole = window->grab(error, &closed);
        if (whole.isNull()) {
            *fatal = closed || connection->hasError();
            return std::nullopt;
        }
        content = whole.rect();
        contentOnScreen = window->screenOrigin();
    } else {
        content = QRect(QPoint(0, 0), display->display().frame.size());
        contentOnScreen = display->display().frame.topLeft();
    }
    // toAlignedRect() rounds outwards, so partly covered pixels are included: x 0.5 with width 10
    // becomes columns 0 to 10. The intersection keeps the pointer arithmetic below inside the
    // picture.
    const QRect area = config.sourceRect ? config.sourceRect->toAlignedRect().intersected(content) : content;
    if (area.isEmpty()) {
        if (error) *error = QStringLiteral("The captured area lies outside the content");
        return std::nullopt;
    }
    QImage source;
    if (window || screenCast) {
        // A view of the area inside the window's picture: no copy.
        source = QImage(whole.constBits() + area.y() * whole.bytesPerLine() + area.x() * 4, area.width(), area.height(),
                        whole.bytesPerLine(), whole.format());
    } else {
        source = display->grab(area, error);
        if (source.isNull()) {
            *fatal = connection->hasError();
            return std::nullopt;
        }
    }
    const QPoint areaOnScreen = contentOnScreen + area.topLeft();

    const QSize outputSize = config.outputSize.isEmpty() ? area.size() : config.outputSize;
    const PixelGeometry geometry{PixelFormat::BGRA, outputSize.width(), outputSize.height()};
    const int depth = std::max(1, config.queueDepth);
    // The pool is kept from frame to frame and replaced when the output size changes.
    if (!pool || pool->geometry() != geometry) pool = std::make_unique<PixelBufferPool>(geometry, std::min(3, depth), depth);
    std::shared_ptr<PixelBuffer> frame = pool->acquire();
    if (!frame) {
        if (error) *error = QStringLiteral("Frame dropped: all %1 frames are still in use").arg(depth);
        return std::nullopt;
    }

    QImage target = frame->imageView();
    const bool sameSize = source.size() == outputSize;
    const QRectF shown = sameSize ? QRectF(QPointF(0, 0), QSizeF(outputSize)) : fitted(source.size(), outputSize);
    const double scale = shown.width() / area.width();
    const bool masked = this->target.kind == Target::Kind::application;
    // The desktop's pointer comes with its picture; X11's is asked for.
    const bool drawsCursor =
        config.showsCursor && (cast ? !cast->pointer.isNull() : cursor->update());
    if (sameSize) {
        copyOpaque(source, target);
    } else {
        target.fill(0xff000000u);
    }
    if (!sameSize || masked || drawsCursor) {
        QPainter painter(&target);
        if (!sameSize) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(shown, source);
            // Scaling carries the depth-24 padding byte over as alpha.
            if (source.format() == QImage::Format_RGB32) makeOpaque(target);
        }
        // Maps a screen position into the frame. With the area at (100, 50) on screen, scale 0.5
        // and the picture starting at (0, 20), the point (300, 150) lands at (100, 70). For a
        // screen cast the content starts at (0, 0), so its pointer position is taken as relative
        // to the picture.
        auto toFrame = [&](QPointF onScreen) { return shown.topLeft() + (onScreen - QPointF(areaOnScreen)) * scale; };
        if (masked) {
            // Listing the windows is spread over frames: the counter starts at 0, so the first
            // frame refreshes, and at 30 frames a second the next refresh comes 15 frames later.
            // In between, a moved window is masked at its old place.
            if (--ticksUntilAreaRefresh <= 0) {
                refreshApplicationAreas();
                ticksUntilAreaRefresh = std::max(1, config.framesPerSecond / 2);
            }
            // Starts as the whole frame and loses each window's rectangle; what remains is painted
            // black. The pointer is drawn after this, so it shows outside the application's
            // windows too.
            QRegion hidden(target.rect());
            for (const QRect& onScreen : applicationAreas)
                hidden -= QRectF(toFrame(onScreen.topLeft()), QSizeF(onScreen.size()) * scale).toAlignedRect();
            painter.setClipRegion(hidden);
            painter.fillRect(target.rect(), Qt::black);
            painter.setClipping(false);
        }
        if (drawsCursor) {
            const QImage& pointer = cast ? cast->pointer : cursor->image();
            const QPoint topLeft = cast ? cast->pointerTopLeft : cursor->topLeft();
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(toFrame(topLeft), QSizeF(pointer.size()) * scale), pointer);
        }
    }
    const MediaTime time = now();
    frame->setPresentationTime(time);
    return ScreenSample{std::move(frame), time};
}

void CaptureStream::State::tick()
{
    if (!running) return;
    QString error;
    bool fatal = false;
    std::optional<ScreenSample> sample = makeFrame(&error, &fatal);
    if (sample) {
        if (onSample) onSample(std::move(*sample));
        return;
    }
    if (!fatal) return;   // a skipped tick: the window is unmapped, or every frame is in use
    // The timer's later ticks find the stream stopped; it is not touched here, since
    // stop() on another thread may be taking it down meanwhile.
    running = false;
    if (onStop) onStop(error);
}

CaptureStream::CaptureStream(Target target, Configuration configuration, SerialQueue& queue)
    : state_(std::make_unique<State>(std::move(target), std::move(configuration), queue))
{
}

CaptureStream::~CaptureStream() { stop(); }

std::optional<QString> CaptureStream::start(SampleHandler onSample, StopHandler onStop)
{
    if (state_->running) return QStringLiteral("The capture already runs");
    QString error;
    if (!state_->open(&error)) return error;
    state_->onSample = std::move(onSample);
    state_->onStop = std::move(onStop);
    // At least 1, so the division below cannot be by zero; 60 frames a second gives 16666666 ns.
    // The interval is fixed here: a later updateConfiguration() reaches makeFrame() but not the
    // timer.
    const int fps = std::max(1, configuration().framesPerSecond);
    const std::chrono::nanoseconds interval = std::chrono::nanoseconds(1000000000) / fps;
    // Set before the timer starts, because a tick that finds running false does nothing. The raw
    // state pointer in the callback holds because the destructor calls stop(), which drops the
    // timer before the state goes.
    state_->running = true;
    state_->timer = std::make_unique<RepeatingTimer>(state_->queue, interval, interval / 2, [state = state_.get()] {
        state->tick();
    });
    state_->timer->start();
    return std::nullopt;
}

void CaptureStream::stop()
{
    state_->running = false;
    // Destroying the timer waits for a tick already handed to the queue.
    state_->timer.reset();
    if (state_->screenCast) state_->screenCast->stop();
}

bool CaptureStream::isRunning() const { return state_->running; }

void CaptureStream::updateConfiguration(const Configuration& configuration)
{
    std::lock_guard lock(state_->configurationMutex);
    state_->configuration = configuration;
}

CaptureStream::Configuration CaptureStream::configuration() const
{
    std::lock_guard lock(state_->configurationMutex);
    return state_->configuration;
}

std::optional<ScreenSample> CaptureStream::captureOnce(QString* error)
{
    // makeFrame() uses the pool, the cursor and the area counter without a lock, so it must not
    // run here while the timer's ticks call it too.
    if (state_->running) {
        if (error) *error = QStringLiteral("The capture runs: its frames arrive through the sample handler");
        return std::nullopt;
    }
    if (!state_->open(error)) return std::nullopt;
    bool fatal = false;
    return state_->makeFrame(error, &fatal);
}

} // namespace vantle
