// The slide renderer behind presentation control: shows the live card's slide (and
// temporary slides over it) as the program picture's slide layer, plays and takes back
// its build steps, and fades everything out on clear.
//
// Lives on the main thread, where it keeps what presentation control asks about (the
// current slide, its pending and played build steps), so every question is answered at
// once. All drawing happens on the slide queue in its `SlideCompositor`, which sees only
// snapshots of the slide and design taken here; finished frames go to the render queue.
#pragma once

#include "app/render/SlideCompositor.h"
#include "app/render/SlideScene.h"
#include "app/shell/SlideService.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QMetaObject>
#include <QString>
#include <QUrl>

#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace vantle {

class Slide;
class TarquelleDoc;

class SlideRenderService final : public ObservableObject, public SlideService {
    Q_OBJECT
public:
    // `clock` (monotonic seconds) drives every fade; tests pass their own.
    explicit SlideRenderService(SlideCompositor::Clock clock = {});
    ~SlideRenderService() override;

    // --- presentation control ---------------------------------------------------------
    void present(const std::shared_ptr<Slide>& slide, const std::shared_ptr<TarquelleDoc>& document,
                 bool ephemeral) override;
    bool hasSlide() const override { return showingSlide.get(); }
    bool showsFullScreenImage() const override { return isPresentingFullScreenImage.get(); }
    std::shared_ptr<Slide> liveSlide() const override { return currentSlide.get(); }
    void clearSlides() override;
    bool hasPendingAction(int step) const override;
    void performAction(int step) override;
    std::optional<QString> pendingStepDescription() const override;

    // The temporary slide to present with `ephemeral`: the one already shown, updated, or
    // a new full-screen slide of the text or the picture.
    std::shared_ptr<Slide> makeEphemeralSlide(const std::optional<QString>& text,
                                              const std::optional<QUrl>& imageURL) override;

    // Where slide frames go, on the render queue (the program scene's slide layer).
    void setSlideLayerSink(SlideCompositor::Sink sink);

    // The compositor, to be used on the slide queue only.
    const std::shared_ptr<SlideCompositor>& compositor() const { return compositor_; }

    // --- published state (main thread) ------------------------------------------------
    Published<bool> showingSlide{this, false};               // a slide with content is presented
    Published<std::shared_ptr<Slide>> currentSlide{this};
    Published<bool> isPresentingFullScreenImage{this, false};
    // Whether a scene of the presented slide exists (it may be fading out after a clear).
    bool hasCurrentScene() const { return hasScene_; }
    const std::deque<SlideScene::Action>& actionsPending() const { return pending_; }
    const std::vector<SlideScene::Action>& actionsCompleted() const { return completed_; }

    // A slide counts as a full-screen picture when it has a background image, or when it
    // is a full-screen slide with a media URL.
    static bool presentsFullScreenImage(const Slide& slide);

private:
    void slideChanged(const std::shared_ptr<Slide>& slide, const std::shared_ptr<TarquelleDoc>& document);
    void startStep(const SlideScene::Action& step, const SlideSceneAction& action);
    // Carries the build steps over to a new version of the presented slide.
    void followEdit(const SlideSnapshot& edited);
    static SlideDesignSnapshot designFor(const TarquelleDoc* document);

    std::shared_ptr<SlideCompositor> compositor_;
    // Whether frames handed to the render queue still reach the sink (until destruction).
    std::shared_ptr<std::atomic<bool>> handingOver_ = std::make_shared<std::atomic<bool>>(true);
    std::shared_ptr<Slide> ephemeralSlide_;
    QMetaObject::Connection slideSubscription_;
    bool hasScene_ = false;
    std::deque<SlideScene::Action> pending_;
    std::vector<SlideScene::Action> completed_;
    // The element of every build step of the presented slide, in slide order.
    std::vector<CapturedElementIdentifier> stepTargets_;
};

} // namespace vantle
