#include "app/render/SlideRenderService.h"

#include "app/model/Slide.h"
#include "app/model/SlideDesign.h"
#include "app/model/TarquelleDoc.h"
#include "app/render/RenderQueue.h"
#include "app/render/SlideQueue.h"
#include "platform/dispatch/MainQueue.h"

#include <QPointer>

#include <algorithm>

namespace vantle {

namespace {

std::vector<CapturedElementIdentifier> targetsOf(const std::vector<SlideScene::Action>& steps)
{
    std::vector<CapturedElementIdentifier> targets;
    for (const SlideScene::Action& step : steps) targets.push_back(step.target);
    return targets;
}

} // namespace

SlideRenderService::SlideRenderService(SlideCompositor::Clock clock)
{
    // Made on the slide queue, whose timer it owns.
    slideQueue().sync([&] { compositor_ = std::make_shared<SlideCompositor>(std::move(clock)); });
}

SlideRenderService::~SlideRenderService()
{
    QObject::disconnect(slideSubscription_);
    // Frames already on their way to the render queue are dropped there from now on.
    handingOver_->store(false);
    // The compositor goes on the slide queue, after the work queued for it; waiting for
    // that is safe (nothing there waits for this thread) and means no slide is drawn once
    // the service is gone.
    slideQueue().sync([this] { compositor_.reset(); });
}

bool SlideRenderService::presentsFullScreenImage(const Slide& slide)
{
    if (slide.backgroundImageFilename.get()) return true;
    return slide.layout.get() == SlideLayout::fullScreenEphemeral && slide.absoluteMediaURL.get().has_value();
}

SlideDesignSnapshot SlideRenderService::designFor(const TarquelleDoc* document)
{
    if (document && document->configuration() && document->configuration()->slideDesign.get())
        return SlideDesignSnapshot::of(*document->configuration()->slideDesign.get());
    return SlideDesignSnapshot::of(*SlideDesign::defaultDesign());
}

void SlideRenderService::present(const std::shared_ptr<Slide>& slide, const std::shared_ptr<TarquelleDoc>& document,
                                 bool ephemeral)
{
    MainQueue::precondition("SlideRenderService::present");
    const std::shared_ptr<Slide>& current = currentSlide.get();
    // The same slide again (the same card made live again) keeps its scene and builds.
    if ((!slide && !current) || (slide && current && slide->id() == current->id())) return;

    clearSlides();
    if (!slide) {
        hasScene_ = false;
        return;
    }
    showingSlide.set(slide->hasContent());
    currentSlide.set(slide);
    ephemeralSlide_ = ephemeral ? slide : nullptr;
    isPresentingFullScreenImage.set(presentsFullScreenImage(*slide));

    QObject::disconnect(slideSubscription_);
    QPointer<SlideRenderService> self(this);
    slideSubscription_ = connect(slide.get(), &ObservableObject::willChange, this, [self, slide, document] {
        // After the change is stored: the announcement comes before it.
        MainQueue::asyncAfter(1, [self, slide, document] {
            if (self) self->slideChanged(slide, document);
        });
    });

    // The scene is made here rather than on a later turn, so a clear or another present
    // that follows in the same turn finds it and fades it out.
    std::shared_ptr<const SlideSnapshot> snapshot = SlideSnapshot::make(*slide, document.get());
    const std::vector<SlideScene::Action> steps = SlideScene::pendingSteps(*snapshot, {});
    pending_.assign(steps.begin(), steps.end());
    completed_.clear();
    stepTargets_ = targetsOf(steps);
    hasScene_ = true;
    slideQueue().async([compositor = compositor_, snapshot, design = designFor(document.get()), ephemeral] {
        compositor->present(snapshot, design, ephemeral);
    });
}

void SlideRenderService::followEdit(const SlideSnapshot& edited)
{
    // An edited slide's fragments are all new, so a step keeps to its bullet by the
    // bullet's place among the slide's bullets: played steps stay played and can be taken
    // back, steps of bullets that are gone go with them, and new bullets wait for "next".
    const std::vector<SlideScene::Action> steps = SlideScene::pendingSteps(edited, {});
    const auto retarget = [&](auto& list) {
        std::erase_if(list, [&](SlideScene::Action& step) {
            const auto place = size_t(std::find(stepTargets_.begin(), stepTargets_.end(), step.target) - stepTargets_.begin());
            if (place >= steps.size()) return true;
            step.target = steps[place].target;
            step.description = steps[place].description;
            return false;
        });
    };
    retarget(pending_);
    retarget(completed_);
    for (size_t place = stepTargets_.size(); place < steps.size(); ++place) pending_.push_back(steps[place]);
    stepTargets_ = targetsOf(steps);
}

void SlideRenderService::slideChanged(const std::shared_ptr<Slide>& slide,
                                      const std::shared_ptr<TarquelleDoc>& document)
{
    // A cleared slide is no longer presented: it publishes no full-screen picture and has
    // no steps, but the scene still fading out shows its new version.
    const bool presented = currentSlide.get() == slide;
    if (presented) isPresentingFullScreenImage.set(presentsFullScreenImage(*slide));
    if (!hasScene_) return;
    std::shared_ptr<const SlideSnapshot> snapshot = SlideSnapshot::make(*slide, document.get());
    if (presented) followEdit(*snapshot);
    slideQueue().async([compositor = compositor_, snapshot, design = designFor(document.get())] {
        compositor->reload(snapshot, design);
    });
}

void SlideRenderService::clearSlides()
{
    MainQueue::precondition("SlideRenderService::clearSlides");
    pending_.clear();
    completed_.clear();
    slideQueue().async([compositor = compositor_] { compositor->clear(); });
    showingSlide.set(false);
    currentSlide.set(nullptr);
    isPresentingFullScreenImage.set(false);
}

std::optional<QString> SlideRenderService::pendingStepDescription() const
{
    if (pending_.empty()) return std::nullopt;
    return pending_.front().description;
}

bool SlideRenderService::hasPendingAction(int step) const
{
    if (!hasScene_) return false;
    return step == 1 ? !pending_.empty() : !completed_.empty();
}

void SlideRenderService::startStep(const SlideScene::Action& step, const SlideSceneAction& action)
{
    if (const auto* run = action.get<SlideSceneAction::Run>()) {
        if (run->action) run->action();
        return;
    }
    slideQueue().async([compositor = compositor_, target = step.target, action] {
        compositor->startAction(target, action);
    });
}

void SlideRenderService::performAction(int step)
{
    MainQueue::precondition("SlideRenderService::performAction");
    if (!hasScene_) return;
    emit willChange();
    if (step == 1) {
        if (!pending_.empty()) {
            SlideScene::Action next = pending_.front();
            pending_.pop_front();
            startStep(next, next.action);
            completed_.push_back(std::move(next));
        }
    } else if (!completed_.empty()) {
        SlideScene::Action last = completed_.back();
        completed_.pop_back();
        startStep(last, last.action.reversed());
        pending_.push_front(std::move(last));
    }
    emit changed();
}

std::shared_ptr<Slide> SlideRenderService::makeEphemeralSlide(const std::optional<QString>& text,
                                                              const std::optional<QUrl>& imageURL)
{
    if (ephemeralSlide_) {
        if (imageURL) ephemeralSlide_->absoluteMediaURL.set(*imageURL);
        if (text) ephemeralSlide_->setFragments({SlideFragment(SlideFragmentElement::title(*text, 1), 0)});
        return ephemeralSlide_;
    }
    if (imageURL)
        return std::make_shared<Slide>(QString(), std::nullopt, *imageURL, std::nullopt,
                                       SlideLayout::fullScreenEphemeral, std::nullopt);
    return std::make_shared<Slide>(text.value_or(QString()), std::nullopt, std::nullopt, std::nullopt,
                                   SlideLayout::fullScreenEphemeral, std::nullopt);
}

void SlideRenderService::setSlideLayerSink(SlideCompositor::Sink sink)
{
    // Drawn on the slide queue, each frame is handed on to the render queue in order.
    SlideCompositor::Sink handOver;
    if (sink)
        handOver = [sink = std::move(sink), live = handingOver_](PixelBufferRef frame, bool visible) {
            renderQueueAsync([sink, live, frame = std::move(frame), visible] {
                if (live->load()) sink(frame, visible);
            });
        };
    slideQueue().async([compositor = compositor_, handOver = std::move(handOver)]() mutable {
        compositor->setSink(std::move(handOver));
    });
}

} // namespace vantle
