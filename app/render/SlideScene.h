// The picture of one slide while it is live or fading away. It owns the capture of the
// slide's layout and keeps, per element, a settled opacity and at most one running
// action; a frame for any time is drawn from those alone (`update`), so the scene can be
// drawn for a moment without having drawn the moments before.
//
// A scene lives on the render queue and is reached only there. The build steps that
// "next" and "previous" walk through are kept by the slide service on the main thread,
// which must answer at once whether a step is left; `pendingSteps` is the one place that
// decides which steps a slide has.
#pragma once

#include "app/render/CapturedElementIdentifier.h"
#include "app/render/SlideDesignSnapshot.h"
#include "app/render/SlideSceneAction.h"
#include "app/render/SlideSnapshot.h"
#include "app/render/ViewCaptureRenderer.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace vantle {

class SlideScene {
public:
    // A build step: what to play on which element.
    struct Action {
        CapturedElementIdentifier target;
        SlideSceneAction action;
        QString description;
    };
    struct RunningAction {
        double startTime = 0;   // monotonic seconds
        SlideSceneAction action;
        int runsFired = 0;      // how many of a sequence's run steps have fired
    };
    struct ElementState {
        float opacity = 0;
    };

    static constexpr double bulletFadeDuration = 0.3;

    // Prepares the elements with `now` as the start of their entrance.
    SlideScene(std::shared_ptr<const SlideSnapshot> slide, SlideDesignSnapshot design, double now);

    // The identifier of the fragment at `position` of its slide.
    static CapturedElementIdentifier identifier(const SlideFragment& fragment, int position);
    // The steps "next" will play for the fragments of `slide` not in `known`, in slide
    // order: one fade-in per bullet.
    static std::vector<Action> pendingSteps(const SlideSnapshot& slide,
                                            const std::set<CapturedElementIdentifier>& known);

    // Takes a new version of the slide: new fragments start hidden (bullets) or fade in
    // now; elements already known keep their state; the background restarts its entrance.
    void prepareElements(std::shared_ptr<const SlideSnapshot> slide, double now);
    void setDesign(const SlideDesignSnapshot& design) { design_ = design; }

    // Starts `action` on one element now, replacing what ran on it.
    void start(const CapturedElementIdentifier& target, SlideSceneAction action, double now);
    // Starts `action` on the background and on every captured element.
    void runOnAllElements(const SlideSceneAction& action, double now);
    // Drops every running action, leaving the settled states.
    void stopActions() { runningActions_.clear(); }

    // Settles the actions that ended before `time` and fires the run steps reached.
    void advance(double time);
    // The opacity of every captured element and of the background at `time`.
    ViewCaptureRenderer::Opacities opacities(double time) const;
    // What the scene draws for `time` (after advance()).
    std::vector<ViewCaptureRenderer::Quad> composition(double time) const;

    // No action runs: the picture no longer changes with time.
    bool isSettled() const { return runningActions_.empty(); }

    const std::map<CapturedElementIdentifier, RunningAction>& runningActions() const { return runningActions_; }
    const std::map<CapturedElementIdentifier, ElementState>& elementStates() const { return elementStates_; }
    const ViewCaptureRenderer& renderer() const { return renderer_; }
    const std::shared_ptr<const SlideSnapshot>& slide() const { return slide_; }
    const std::optional<QImage>& backgroundImage() const { return backgroundImage_; }

private:
    std::shared_ptr<const SlideSnapshot> slide_;
    SlideDesignSnapshot design_;
    std::map<CapturedElementIdentifier, RunningAction> runningActions_;
    std::map<CapturedElementIdentifier, ElementState> elementStates_;
    ViewCaptureRenderer renderer_;
    std::optional<QImage> backgroundImage_;
    SlideContentMode backgroundMode_ = SlideContentMode::fit;
};

} // namespace vantle
