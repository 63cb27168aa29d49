/*
 * Draws slide scenes on top of one another into video frames and hands each frame to a sink.
 * Presenting adds a scene above the earlier ones, which stay until a fade-out begun by clear() has
 * ended. Each change draws a frame at once, and a timer goes on drawing until every scene is
 * settled. The operations assert the slide queue, which guards the scene list and the bare
 * pointers into it.
 */
#include "app/render/SlideCompositor.h"

#include "app/render/SlideQueue.h"

#include <algorithm>
#include <chrono>

namespace vantle {

namespace {

// Redraws while something moves: often enough for a smooth fade at the program's 30 or
// 60 frames per second.
constexpr auto redrawInterval = std::chrono::nanoseconds(1'000'000'000 / 60);
constexpr auto redrawLeeway = std::chrono::milliseconds(3);

} // namespace

SlideCompositor::SlideCompositor(Clock clock)
    : clock_(clock ? std::move(clock) : Clock(&SlideCompositor::monotonicSeconds)),
      pool_({PixelFormat::BGRA, width, height}, 2, 6),
      timer_(slideQueue(), redrawInterval, redrawLeeway, [this] { tick(); })
{
}

// The timer's callback holds a bare this, so it is cancelled before the members go.
SlideCompositor::~SlideCompositor() { timer_.cancel(); }

double SlideCompositor::monotonicSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SlideCompositor::setSink(Sink sink)
{
    assertOnSlideQueue();
    sink_ = std::move(sink);
}

void SlideCompositor::present(std::shared_ptr<const SlideSnapshot> slide, const SlideDesignSnapshot& design,
                              bool showNow)
{
    assertOnSlideQueue();
    const double now = clock_();
    auto scene = std::make_unique<SlideScene>(std::move(slide), design, now);
    if (showNow) scene->runOnAllElements(SlideSceneAction::showNow(), now);
    // The scene's address stays the same when its owner moves into scenes_, so this pointer
    // remains valid until renderFrame erases the scene.
    current_ = scene.get();
    // Otherwise a reload of the new scene would fade it out from the time the previous one was
    // cleared.
    currentClearedAt_.reset();
    scenes_.push_back(std::move(scene));
    changed();
}

// Does nothing without a current scene. After a clear at 10.0 s, a reload at 10.2 s starts the
// fade at 10.0 again, so 0.2 s of it has already passed.
void SlideCompositor::reload(std::shared_ptr<const SlideSnapshot> slide, const SlideDesignSnapshot& design)
{
    assertOnSlideQueue();
    if (!current_) return;
    const double now = clock_();
    current_->setDesign(design);
    current_->prepareElements(std::move(slide), now);
    // A cleared scene goes on fading out from where it is, in its new version.
    if (currentClearedAt_) fadeOut(*current_, *currentClearedAt_);
    else current_->runOnAllElements(SlideSceneAction::showNow(), now);
    changed();
}

// Fades every scene in the list, not just the current one, all from the same time.
void SlideCompositor::clear()
{
    assertOnSlideQueue();
    const double now = clock_();
    for (const auto& scene : scenes_) {
        scene->stopActions();
        fadeOut(*scene, now);
    }
    if (current_) currentClearedAt_ = now;
    changed();
}

void SlideCompositor::fadeOut(SlideScene& scene, double start)
{
    SlideScene* target = &scene;
    // The last step takes the scene off screen once its fade-out has been seen.
    scene.runOnAllElements(SlideSceneAction::sequence({SlideSceneAction::fadeOut(clearFadeDuration),
                                                       SlideSceneAction::run([this, target] {
                                                           // This step runs for each element, so the scene is
                                                           // listed only once. It is not erased here because
                                                           // renderFrame is still walking scenes_ when advance
                                                           // reaches this step.
                                                           target->stopActions();
                                                           if (std::find(leaving_.begin(), leaving_.end(), target)
                                                               == leaving_.end())
                                                               leaving_.push_back(target);
                                                       })}),
                           start);
}

void SlideCompositor::startAction(const CapturedElementIdentifier& target, SlideSceneAction action)
{
    assertOnSlideQueue();
    if (!current_) return;
    current_->start(target, std::move(action), clock_());
    changed();
}

// Advances all scenes, draws them, then drops those that have left, and returns true when nothing
// moves any more.
bool SlideCompositor::renderFrame(double time)
{
    assertOnSlideQueue();
    PixelBufferRef frame = pool_.acquire();
    // A consumer holding every pooled frame must not cost us the frame that ends a fade.
    if (!frame) frame = PixelBuffer::create({PixelFormat::BGRA, width, height});

    bool settled = true;
    for (const auto& scene : scenes_) {
        scene->advance(time);
        settled = settled && scene->isSettled();
    }
    if (frame) {
        draw(time, *frame);
        frame->setPresentationTime(MediaTime::fromSeconds(time, 600));
    }

    for (const SlideScene* gone : leaving_) {
        // Cleared before the scene is destroyed; reload and startAction then return early instead
        // of using a dangling pointer.
        if (gone == current_) current_ = nullptr;
        std::erase_if(scenes_, [gone](const std::unique_ptr<SlideScene>& s) { return s.get() == gone; });
    }
    leaving_.clear();

    // The flag is taken after the removal, so the frame that ends the last fade arrives with
    // false.
    if (frame && sink_) sink_(frame, !scenes_.empty());
    return settled;
}

const std::vector<std::unique_ptr<SlideScene>>& SlideCompositor::scenes() const
{
    assertOnSlideQueue();
    return scenes_;
}

const SlideScene* SlideCompositor::currentScene() const
{
    assertOnSlideQueue();
    return current_;
}

bool SlideCompositor::isAnimating() const
{
    assertOnSlideQueue();
    return timer_.isRunning();
}

// Layers follow the order of scenes_, oldest first, and point into the scenes, so the list must
// not change while drawing. Returns false when the painter had to do the work.
bool SlideCompositor::draw(double time, PixelBuffer& frame)
{
    std::vector<SlideTexture::Layer> layers;
    layers.reserve(scenes_.size());
    for (const auto& scene : scenes_) {
        const std::optional<QImage>& background = scene->backgroundImage();
        layers.push_back({&scene->renderer().slideImage(), background ? &*background : nullptr,
                          scene->composition(time)});
    }
    drewOnGpu_ = texture_.draw(layers, frame);
    if (drewOnGpu_)
        return true;

    QImage image = ViewCaptureRenderer::imageOver(frame);
    // A pooled frame may still hold an earlier picture, so it is wiped before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    for (size_t i = 0; i < scenes_.size(); ++i)
        scenes_[i]->renderer().draw(painter, layers[i].quads, scenes_[i]->backgroundImage());
    return false;
}

bool SlideCompositor::drewOnGpu() const
{
    assertOnSlideQueue();
    return drewOnGpu_;
}

void SlideCompositor::changed()
{
    // Draw the change at once; keep drawing by time only while something moves.
    if (renderFrame(clock_())) timer_.cancel();
    else timer_.start();
}

void SlideCompositor::tick()
{
    // The settled frame is still drawn and delivered before the timer stops.
    if (renderFrame(clock_())) timer_.cancel();
}

} // namespace vantle
