#include "app/render/ProgramFrameClock.h"

#include "app/render/QueuedFrameThumbnails.h"
#include "app/render/SceneRenderer.h"
#include "app/render/TimeStampRenderer.h"
#include "app/shell/Presentable.h"
#include "platform/core/Log.h"
#include "platform/core/ThreadPriority.h"

namespace vantle {

static_assert(ProgramFrameClock::timescale % 30 == 0, "a frame must be a whole number of clock ticks");

MediaTime ProgramFrameClock::hostTime()
{
    using namespace std::chrono;
    const auto ns = duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
    // Whole ticks of the clock's timescale; the later times add whole frames to it exactly.
    return {int64_t(ns / (1'000'000'000 / timescale)), timescale, MediaTime::Valid, 0};
}

ProgramFrameClock::ProgramFrameClock(SceneRenderer& renderer, ProgramFrameSink& sink, Sources sources,
                                     HostClock hostClock)
    : renderer_(renderer), sink_(sink), sources_(std::move(sources)), hostClock_(std::move(hostClock))
{
}

ProgramFrameClock::~ProgramFrameClock()
{
    cancel();
    // A warm-up still waiting on the render queue reads this clock.
    if (!isOnRenderQueue())
        renderQueue().sync([] {});
    timer_.reset();
}

void ProgramFrameClock::start()
{
    std::lock_guard lock(timerMutex_);
    if (timer_ || cancelled_)
        return;
    timer_ = std::make_unique<RepeatingTimer>(renderQueue(), interval, leeway, [this] { tick(); });
    timer_->setThreadPriority(ThreadPriority::frameTimer);
    // The first frame sets the GPU up (context, shaders, lookup tables, the first matte):
    // drawn on the render queue before the timer starts, it costs no tick.
    renderQueueAsync([this] {
        warmUp();
        std::lock_guard lock(timerMutex_);
        if (!cancelled_) timer_->start();
    });
}

void ProgramFrameClock::warmUp()
{
    assertOnRenderQueue();
    if (sink_.activeStreamsCount() < 1)
        return;
    takeSources();
    renderer_.setOutputStorage(sink_.frameStorage());
    renderer_.warmUp();
}

void ProgramFrameClock::cancel()
{
    std::lock_guard lock(timerMutex_);
    cancelled_ = true;
    if (timer_)
        timer_->cancel();
}

bool ProgramFrameClock::isRunning() const
{
    std::lock_guard lock(timerMutex_);
    // Started, it runs from then on (warming up first) until cancelled.
    return timer_ && !cancelled_;
}

std::uint64_t ProgramFrameClock::missedTicks() const
{
    std::lock_guard lock(timerMutex_);
    return timer_ ? timer_->missedTicks() : 0;
}

void ProgramFrameClock::tick()
{
    assertOnRenderQueue();
    if (inTick_)
        qFatal("Fatal error");
    inTick_ = true;
    if (!clockTime_) {
        MediaTime start = hostClock_();
        clockTime_ = start;
    } else {
        clockTime_->value += frameDuration;
    }
    ++ticks_;
    renderIfWatched(*clockTime_);
    inTick_ = false;
}

std::optional<MediaTime> ProgramFrameClock::clockTime() const
{
    assertOnRenderQueue();
    return clockTime_;
}

int64_t ProgramFrameClock::ticks() const
{
    assertOnRenderQueue();
    return ticks_;
}

int64_t ProgramFrameClock::framesRendered() const
{
    assertOnRenderQueue();
    return framesRendered_;
}

void ProgramFrameClock::setPresentationLayout(SceneLayout layout)
{
    renderQueueAsync([this, layout] { presentationLayout_.value = layout; });
}

SceneLayout ProgramFrameClock::presentationLayout() const
{
    assertOnRenderQueue();
    return presentationLayout_.value;
}

void ProgramFrameClock::renderIfWatched(MediaTime time)
{
    assertOnRenderQueue();
    if (sink_.activeStreamsCount() < 1)
        return;
    renderFrame(time);
}

std::pair<PixelBufferRef, std::shared_ptr<Presentable>> ProgramFrameClock::takeSources()
{
    assertOnRenderQueue();
    PixelBufferRef cameraFrame = sources_.cameraFrame ? sources_.cameraFrame() : nullptr;
    renderer_.setCameraFrame(cameraFrame);
    std::shared_ptr<Presentable> item = sources_.presentedItem ? sources_.presentedItem() : nullptr;
    renderer_.setSharedContent(item);
    if (item && item->disablesPencilLayer())
        renderer_.setDrawingFrame(nullptr, true);
    else
        renderer_.setDrawingFrame(sources_.drawingFrame ? sources_.drawingFrame() : nullptr, false);
    return {std::move(cameraFrame), std::move(item)};
}

void ProgramFrameClock::renderFrame(MediaTime time)
{
    assertOnRenderQueue();
    const auto [cameraFrame, item] = takeSources();
    renderer_.setOutputStorage(sink_.frameStorage());
    // A tick with nothing new to show hands the last picture over again: the sink keeps
    // its rate, and nothing is composed.
    const bool composed = renderer_.renderIfChanged();
    if (composed)
        ++framesRendered_;

    PixelBufferRef output = renderer_.outputPixelBuffer();
    // Only a frame just composed is drawn into: a repeat's picture is with the sink.
    if (output && composed && sources_.queuedCameraFrames)
        QueuedFrameThumbnails::draw(*output, sources_.queuedCameraFrames());
    if (output && (composed || sink_.takesRepeats()))
        enqueue(output, time, !composed);
    if (cameraFrame && sources_.cameraFrameRendered)
        sources_.cameraFrameRendered(cameraFrame, item, presentationLayout_.value, time);
    if (sources_.frameRendered)
        sources_.frameRendered();
}

void ProgramFrameClock::enqueue(const PixelBufferRef& frame, MediaTime time, bool repeated)
{
    assertOnRenderQueue();
    // A composed frame goes to the sink as it is: the renderer never draws into it while
    // the sink holds it. A repeat is a copy, since the frame it repeats went to the sink
    // already with a time of its own.
    PixelBufferRef sent;
    if (sources_.stampsFrames && sources_.stampsFrames())
        sent = TimeStampRenderer::shared().addStamp(*frame, std::nullopt, time, QPointF(10, 10), 1.0);
    else if (repeated)
        sent = copyToPoolBuffer(*frame);
    else
        sent = frame;
    if (!sent)
        return;
    sent->setPresentationTime(time);
    if (repeated)
        sink_.enqueueRepeated(std::move(sent));
    else
        sink_.enqueue(std::move(sent));
}

PixelBufferRef ProgramFrameClock::copyToPoolBuffer(const PixelBuffer& frame)
{
    assertOnRenderQueue();
    // A frame of another size or format gets a pool of its own shape: a copy never runs
    // past the end of a frame made for another geometry.
    if (!pool_ || pool_->geometry() != frame.geometry())
        pool_ = std::make_unique<PixelBufferPool>(frame.geometry(), 3, 8, sink_.frameStorage());
    PixelBufferRef copy = pool_->acquire();
    if (!copy) {
        logLine(QStringLiteral("Error creating pixel buffer from pool: every frame is in use"));
        return nullptr;
    }
    if (!copy->copyFrom(frame))
        return nullptr;
    return copy;
}

} // namespace vantle
