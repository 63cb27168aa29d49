// The heartbeat of the program picture: a strict 1/30 s timer on the render queue. Each
// tick advances a nominal clock by exactly 1/30 s (t0 + n/30, however late the tick) and,
// while the sink has a watcher, hands the newest camera, shared-content and drawing
// frames to the scene renderer, lets it render, and enqueues the frame it drew (in the
// storage the sink asks for, stamped with the clock's time) into the sink, without a
// copy. A tick whose scene shows what the last frame shows composes nothing: a copy of
// the last picture goes to the sink again, as a repeat, while the sink takes repeats.
//
// Everything but start() and cancel() runs on the render queue and checks it.
#pragma once

#include "app/render/ProgramFrameSink.h"
#include "app/render/RenderQueue.h"
#include "app/shell/SceneLayout.h"
#include "platform/core/MediaTime.h"
#include "platform/dispatch/RepeatingTimer.h"
#include "platform/media/PixelBufferPool.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace vantle {

class Presentable;
class SceneRenderer;

class ProgramFrameClock {
public:
    static constexpr std::chrono::nanoseconds interval{1'000'000'000 / 30};
    static constexpr std::chrono::nanoseconds leeway = std::chrono::milliseconds(3);
    // The clock's timescale: 1/30 s is exactly 3000 of its ticks.
    static constexpr int32_t timescale = 90000;
    static constexpr int64_t frameDuration = timescale / 30;

    // What a tick reads, on the render queue. Each may be empty (nothing to read).
    struct Sources {
        std::function<PixelBufferRef()> cameraFrame;                  // the main camera's next frame
        std::function<std::shared_ptr<Presentable>()> presentedItem;  // the shared content
        std::function<PixelBufferRef()> drawingFrame;                 // the drawing app's strokes
        std::function<bool()> stampsFrames;                           // camera-extension debugging
        // While debugging: the frames still waiting in the main camera's queue, drawn as
        // thumbnails into each composed frame.
        std::function<std::vector<PixelBufferRef>()> queuedCameraFrames;
        std::function<void()> frameRendered;                          // after each frame handed over
        // Before that, when the frame had a camera frame: that frame, the presented item,
        // the layout and the tick's time, for the drawing app's reference picture.
        std::function<void(const PixelBufferRef& cameraFrame, const std::shared_ptr<Presentable>& item,
                           SceneLayout layout, MediaTime time)>
            cameraFrameRendered;
    };
    // The host clock's now, as media time (tests give their own).
    using HostClock = std::function<MediaTime()>;
    static MediaTime hostTime();

    ProgramFrameClock(SceneRenderer& renderer, ProgramFrameSink& sink, Sources sources,
                      HostClock hostClock = &ProgramFrameClock::hostTime);
    ~ProgramFrameClock();   // cancels the timer and waits for a running tick

    // Starts the timer, once the first frame has set the GPU up on the render queue (see
    // warmUp). Cancelled, it does not restart. Both may be
    // called from any thread, also at once: once cancel() has returned, nothing runs.
    void start();
    void cancel();
    bool isRunning() const;
    std::uint64_t missedTicks() const;

    // One tick: the timer's handler. Entered while a tick runs, it stops the process.
    void tick();
    // The time of the latest tick; none before the first.
    std::optional<MediaTime> clockTime() const;
    int64_t ticks() const;
    int64_t framesRendered() const;   // composed, not repeated

    // The presentation's layout as the render queue knows it.
    void setPresentationLayout(SceneLayout layout);
    SceneLayout presentationLayout() const;

    // The copy sent to the sink as a repeat: a frame of the clock's own pool, remade
    // whenever a frame of another size or format arrives. None when no frame could be had.
    PixelBufferRef copyToPoolBuffer(const PixelBuffer& frame);

    // Before the first tick, while the sink has a watcher: the tick's sources are taken and
    // the scene drawn once off the clock, so the work of a first frame costs no tick.
    void warmUp();

private:
    // The tick's camera frame, shared content and drawing frame, handed to the renderer.
    std::pair<PixelBufferRef, std::shared_ptr<Presentable>> takeSources();
    void renderIfWatched(MediaTime time);
    void renderFrame(MediaTime time);
    void enqueue(const PixelBufferRef& frame, MediaTime time, bool repeated);

    SceneRenderer& renderer_;
    ProgramFrameSink& sink_;
    Sources sources_;
    HostClock hostClock_;
    mutable std::mutex timerMutex_;   // start, cancel and the timer's state
    std::unique_ptr<RepeatingTimer> timer_;
    bool cancelled_ = false;

    // Render queue.
    bool inTick_ = false;
    std::optional<MediaTime> clockTime_;
    int64_t ticks_ = 0;
    int64_t framesRendered_ = 0;
    OnRenderQueue<SceneLayout> presentationLayout_{SceneLayout::mainCamera};
    std::unique_ptr<PixelBufferPool> pool_;
};

} // namespace vantle
