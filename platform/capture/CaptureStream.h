// A live capture of a display, of one application's windows on a display, or of one
// window, delivering BGRA frames from a pool at a fixed rate on a serial queue.
//
// Each tick reads the source (MIT-SHM, Composite for windows), then makes the frame in a
// single pass: a straight copy when the captured area already has the output size, a
// scaled draw otherwise; the cursor is drawn on top when asked for. A tick whose pool is
// exhausted (the consumers still hold `queueDepth` frames) drops its frame rather than
// waiting.
//
// A screen cast (a Wayland session, where the desktop's portal chose the source) reads
// the newest picture the desktop sent, at whatever size it now has, and draws the
// pointer the desktop sent beside it.
//
// An application capture reads its display and keeps only the areas of that
// application's windows (found by process id, refreshed twice a second); other windows
// that overlap them show through.
#pragma once

#include "platform/capture/DisplayInfo.h"
#include "platform/capture/ScreenSample.h"

#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vantle {

class SerialQueue;
class ScreenCastSession;

class CaptureStream {
public:
    struct Target {
        enum class Kind { display, application, window, screenCast };
        Kind kind = Kind::display;
        DisplayInfo display;            // display and application captures
        std::int64_t processId = 0;     // application captures
        std::uint32_t windowId = 0;     // window captures
        std::shared_ptr<ScreenCastSession> screenCast;   // screen casts: the session, kept while capturing

        static Target ofDisplay(const DisplayInfo& display) { return {Kind::display, display, 0, 0, nullptr}; }
        static Target ofApplication(const DisplayInfo& display, std::int64_t pid)
        {
            return {Kind::application, display, pid, 0, nullptr};
        }
        static Target ofWindow(std::uint32_t windowId) { return {Kind::window, {}, 0, windowId, nullptr}; }
        static Target ofScreenCast(std::shared_ptr<ScreenCastSession> session)
        {
            return {Kind::screenCast, {}, 0, 0, std::move(session)};
        }
    };

    struct Configuration {
        // The frame size; an empty size takes the captured area's own size.
        QSize outputSize;
        // The captured area in the content's coordinates; nothing takes the whole content.
        std::optional<QRectF> sourceRect;
        int framesPerSecond = 30;
        bool showsCursor = true;
        int queueDepth = 5;
    };

    using SampleHandler = std::function<void(ScreenSample sample)>;
    // Once, on the queue, when capture ends by itself (the window closed, the X server
    // went away, the desktop stopped sharing); not after stop().
    using StopHandler = std::function<void(const QString& error)>;

    CaptureStream(Target target, Configuration configuration, SerialQueue& queue);
    ~CaptureStream();   // stops

    CaptureStream(const CaptureStream&) = delete;
    CaptureStream& operator=(const CaptureStream&) = delete;

    // Connects, checks that the source can be read and starts the ticks; the reason on
    // failure (nothing was started then).
    std::optional<QString> start(SampleHandler onSample, StopHandler onStop = {});
    // Ends the ticks; returns once no tick runs any more. Safe to call twice.
    void stop();
    bool isRunning() const;

    // Applies from the next tick on.
    void updateConfiguration(const Configuration& configuration);
    Configuration configuration() const;

    // One frame made at once, on the calling thread, outside the ticks (not while
    // running): for previews and measurements.
    std::optional<ScreenSample> captureOnce(QString* error);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace vantle
