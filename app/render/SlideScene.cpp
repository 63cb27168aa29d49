/*
 * Tracks how visible each element of a slide is and turns that into the quads for a given time.
 * `prepareElements` registers the fragments, and `start` records one action per element with its
 * start time. `advance` fires the run steps reached and moves finished actions into the settled
 * states. `opacities` and `composition` read both maps without changing them, a running action
 * taking precedence over a settled state.
 */
#include "app/render/SlideScene.h"

namespace vantle {

namespace {

bool isBullet(const SlideFragment& fragment)
{
    return fragment.element.kind() == SlideFragmentElement::Kind::bullet;
}

// `pendingSteps` gets here only with bullets, so a step's description is the bullet's text. A
// fragment of a kind not tested here gives an empty string.
QString describe(const SlideFragment& fragment)
{
    using Element = SlideFragmentElement;
    if (const auto* image = fragment.element.get<Element::Image>()) return image->filename;
    if (const auto* title = fragment.element.get<Element::Title>()) return title->text;
    if (const auto* bullet = fragment.element.get<Element::Bullet>()) return bullet->text;
    if (const auto* quotation = fragment.element.get<Element::Quotation>()) return quotation->quotation.text;
    return {};
}

} // namespace

// `slide_` is set before `prepareElements` runs, so the pointer comparison there finds the same
// snapshot and the layout just given to `renderer_` isn't set a second time.
SlideScene::SlideScene(std::shared_ptr<const SlideSnapshot> slide, SlideDesignSnapshot design, double now)
    : slide_(slide), design_(design), renderer_(SlideLayoutView(slide))
{
    prepareElements(std::move(slide), now);
}

CapturedElementIdentifier SlideScene::identifier(const SlideFragment& fragment, int position)
{
    return {fragment.id, CapturedGroupKey::fragment, position,
            fragment.element.kind() == SlideFragmentElement::Kind::image ? CapturedFragmentType::image
                                                                          : CapturedFragmentType::text};
}

std::vector<SlideScene::Action> SlideScene::pendingSteps(const SlideSnapshot& slide,
                                                         const std::set<CapturedElementIdentifier>& known)
{
    std::vector<Action> steps;
    for (int position = 0; position < slide.fragments.size(); ++position) {
        const SlideFragment& fragment = slide.fragments[position];
        // The position counts all fragments, not just bullets: with a title at 0, the first bullet
        // gets position 1. `prepareElements` builds its identifiers the same way, so a step's
        // target matches the element it should reveal.
        const CapturedElementIdentifier id = identifier(fragment, position);
        if (!isBullet(fragment) || known.contains(id)) continue;
        steps.push_back({id, SlideSceneAction::fadeIn(bulletFadeDuration), describe(fragment)});
    }
    return steps;
}

void SlideScene::prepareElements(std::shared_ptr<const SlideSnapshot> slide, double now)
{
    if (slide != slide_) {
        slide_ = slide;
        renderer_.setContent(SlideLayoutView(slide_));
    }
    if (slide_->backgroundImage) {
        backgroundImage_ = slide_->backgroundImage;
        backgroundMode_ = slide_->backgroundMode;
        // A fade of zero seconds reports 1 even at elapsed 0, so the background is there in the
        // first frame.
        start(CapturedElementIdentifier::background(), SlideSceneAction::fadeIn(0), now);
    } else {
        backgroundImage_.reset();
        backgroundMode_ = SlideContentMode::fit;
    }
    for (int position = 0; position < slide_->fragments.size(); ++position) {
        const SlideFragment& fragment = slide_->fragments[position];
        const CapturedElementIdentifier id = identifier(fragment, position);
        // Known elements are skipped, so a bullet already revealed isn't hidden again. States of
        // fragments that are gone stay in the map.
        if (elementStates_.contains(id)) continue;
        elementStates_[id] = ElementState{0};
        // Bullets wait for "next"; everything else appears with the slide.
        if (!isBullet(fragment)) start(id, SlideSceneAction::fadeIn(0), now);
    }
}

void SlideScene::start(const CapturedElementIdentifier& target, SlideSceneAction action, double now)
{
    runningActions_.insert_or_assign(target, RunningAction{now, std::move(action), 0});
}

void SlideScene::runOnAllElements(const SlideSceneAction& action, double now)
{
    start(CapturedElementIdentifier::background(), action, now);
    for (const auto& entry : renderer_.capturedFrames()) start(entry.first, action, now);
}

void SlideScene::advance(double time)
{
    // A run step may empty the running actions (a scene that removes itself), so work
    // from a copy.
    const auto running = runningActions_;
    // The copy also keeps the `Run` pointers below valid, since they point into the copied action
    // and not into the map a callback may clear. The end test is strict: a 0.3 s fade started at
    // 10 still runs at 10.25 and settles at 10.5, where 0.3 < 0.5.
    for (const auto& [id, entry] : running) {
        const double elapsed = time - entry.startTime;
        // Run steps fire once each, when the sequence reaches them, so a fade-out before
        // one is seen in full.
        const auto runs = entry.action.runSteps();
        int fired = entry.runsFired;
        const bool finished = entry.action.duration() < elapsed;
        while (fired < int(runs.size()) && (runs[size_t(fired)].first < elapsed || finished)) {
            const SlideSceneAction::Run* run = runs[size_t(fired)].second;
            ++fired;
            // Stored before the callback runs, so a nested `advance` doesn't fire this step again.
            // The entry is looked up each time because an earlier callback may have removed it.
            if (auto it = runningActions_.find(id); it != runningActions_.end()) it->second.runsFired = fired;
            if (run->action) run->action();
        }
        if (finished) {
            // Freezes the end value, 1 for a fade-in and 0 for a fade-out, before the action goes,
            // so the opacity doesn't jump when `opacities` switches to the settled state.
            elementStates_[id] = ElementState{entry.action.opacity(elapsed)};
            runningActions_.erase(id);
        }
    }
}

ViewCaptureRenderer::Opacities SlideScene::opacities(double time) const
{
    const auto opacityOf = [&](const CapturedElementIdentifier& id) {
        if (const auto it = runningActions_.find(id); it != runningActions_.end())
            return it->second.action.opacity(time - it->second.startTime);
        if (const auto it = elementStates_.find(id); it != elementStates_.end()) return it->second.opacity;
        return 0.0f;
    };
    ViewCaptureRenderer::Opacities map;
    for (const auto& entry : renderer_.capturedFrames()) map[entry.first] = opacityOf(entry.first);
    // The background is added by hand with its own identifier. An element with neither an action
    // nor a state counts as hidden.
    map[CapturedElementIdentifier::background()] = opacityOf(CapturedElementIdentifier::background());
    return map;
}

std::vector<ViewCaptureRenderer::Quad> SlideScene::composition(double time) const
{
    return renderer_.composition(backgroundImage_, backgroundMode_, opacities(time), design_);
}

} // namespace vantle
