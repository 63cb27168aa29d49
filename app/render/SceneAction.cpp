/*
 * Builds scene animations as trees of actions and plays them on a node. The factories work out
 * each action's duration, and a composite derives its own from its children. A running action
 * mirrors that tree with steps that hold progress and start values. Each advance turns the clock
 * time into time since the start and walks the tree, writing the interpolated values into the
 * node, until the root reports that it has ended.
 */
#include "app/render/SceneAction.h"

#include "app/render/SceneNode.h"

#include <algorithm>
#include <cmath>

namespace vantle {

SceneAction SceneAction::moveTo(QVector3D position, double duration) { return SceneAction(MoveTo{position}, duration); }
SceneAction SceneAction::rotateTo(QQuaternion rotation, double duration)
{
    return SceneAction(RotateTo{rotation}, duration);
}
SceneAction SceneAction::scaleTo(float scale, double duration) { return SceneAction(ScaleTo{scale}, duration); }
SceneAction SceneAction::fadeOpacityTo(float opacity, double duration)
{
    // Clamped so that the fade's end value is a valid opacity: 1.4 becomes 1.
    return SceneAction(FadeTo{std::clamp(opacity, 0.0f, 1.0f)}, duration);
}

// The children's durations add up, so 1 s followed by 2 s lasts 3 s; an empty list lasts 0.
SceneAction SceneAction::sequence(std::vector<SceneAction> actions)
{
    double total = 0;
    for (const auto& action : actions)
        total += action.duration();
    return SceneAction(Sequence{std::move(actions)}, total);
}

// Children run side by side, so the longest decides: 1 s and 2 s together last 2 s.
SceneAction SceneAction::group(std::vector<SceneAction> actions)
{
    double longest = 0;
    for (const auto& action : actions)
        longest = std::max(longest, action.duration());
    return SceneAction(Group{std::move(actions)}, longest);
}

// The running state of one action of the tree: its start values, its children, where a
// sequence is, and whether it has ended.
struct RunningSceneAction::Step {
    SceneAction action;
    bool begun = false;
    bool ended = false;
    QVector3D fromPosition;
    QQuaternion fromRotation;
    QVector3D fromScale;
    float fromOpacity = 0;
    std::vector<Step> children;
    std::size_t current = 0;      // sequence: the child running now
    double currentStart = 0;      // sequence: local time the current child began

    // Builds the whole subtree at once, with one child step per child action in the same order; a
    // leaf action leaves `children` empty.
    explicit Step(SceneAction a) : action(std::move(a))
    {
        if (const auto* s = std::get_if<SceneAction::Sequence>(&action.kind()))
            for (const auto& child : s->actions)
                children.emplace_back(child);
        if (const auto* g = std::get_if<SceneAction::Group>(&action.kind()))
            for (const auto& child : g->actions)
                children.emplace_back(child);
    }
};

RunningSceneAction::RunningSceneAction(SceneAction action, double startTime)
    : root_(std::make_shared<Step>(std::move(action))), startTime_(startTime)
{
}

bool RunningSceneAction::advance(SceneNode& node, double time)
{
    // A time before the start counts as 0, so an early call already begins the action and captures
    // its start values.
    return advanceStep(*root_, node, std::max(0.0, time - startTime_));
}

// Called on a step's first advance rather than at construction, so a later child of a sequence
// starts from the values the earlier ones left in the node.
void RunningSceneAction::begin(Step& step, SceneNode& node)
{
    step.begun = true;
    step.fromPosition = node.position;
    step.fromRotation = node.rotation;
    step.fromScale = node.scale;
    step.fromOpacity = node.opacity;
}

namespace {

// The clamp makes a late advance land on the target instead of overshooting. Easing is slow at
// both ends: a fraction of 0.25 gives 0.15625, while 0.5 stays 0.5.
double eased(double fraction, SceneTimingMode mode)
{
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (mode == SceneTimingMode::EaseInEaseOut)
        return fraction * fraction * (3 - 2 * fraction);
    return fraction;
}

} // namespace

bool RunningSceneAction::advanceStep(Step& step, SceneNode& node, double localTime)
{
    // An ended step no longer writes to the node, so a short child of a group does not keep
    // resetting its value while longer ones run.
    if (step.ended)
        return true;
    if (!step.begun)
        begin(step, node);
    const double duration = step.action.duration();
    // A duration of zero goes straight to the target, which also avoids dividing by zero. Groups
    // and sequences do not use `f`: their children get plain local time and ease by their own
    // timing.
    const float f = duration <= 0 ? 1.0f : float(eased(localTime / duration, step.action.timing()));
    const bool finished = localTime >= duration;

    std::visit(
        [&](const auto& kind) {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, SceneAction::MoveTo>) {
                node.position = step.fromPosition + (kind.position - step.fromPosition) * f;
            } else if constexpr (std::is_same_v<K, SceneAction::RotateTo>) {
                node.rotation = QQuaternion::slerp(step.fromRotation, kind.rotation, f);
            } else if constexpr (std::is_same_v<K, SceneAction::ScaleTo>) {
                const QVector3D target(kind.scale, kind.scale, kind.scale);
                node.scale = step.fromScale + (target - step.fromScale) * f;
            } else if constexpr (std::is_same_v<K, SceneAction::FadeTo>) {
                node.opacity = step.fromOpacity + (kind.opacity - step.fromOpacity) * f;
            } else if constexpr (std::is_same_v<K, SceneAction::Hide>) {
                node.hidden = kind.hidden;
            } else if constexpr (std::is_same_v<K, SceneAction::Run>) {
                // Runs on each advance until the step ends, so exactly once when the duration is
                // zero. An empty block is skipped.
                if (kind.block)
                    kind.block(node);
            } else if constexpr (std::is_same_v<K, SceneAction::Group>) {
                bool all = true;
                // The call stands before `&& all` so that every child advances; the other way
                // round, one unfinished child would hold back those after it.
                for (auto& child : step.children)
                    all = advanceStep(child, node, localTime) && all;
                step.ended = all;
            } else if constexpr (std::is_same_v<K, SceneAction::Sequence>) {
                // Several children can end within one advance: each starts where the
                // previous one's duration ended, not at the time of the advance.
                while (step.current < step.children.size()) {
                    Step& child = step.children[step.current];
                    if (!advanceStep(child, node, localTime - step.currentStart))
                        break;
                    // With children of 1 s and 2 s, an advance to 1.5 s ends the first, sets the
                    // start to 1 and gives the second 0.5 s, a quarter of its way before easing.
                    step.currentStart += child.action.duration();
                    ++step.current;
                }
                step.ended = step.current >= step.children.size();
            }
        },
        step.action.kind());

    // Time alone ends a leaf. Groups and sequences have already set `ended` from their children,
    // and that result must not be overwritten here.
    if (!std::holds_alternative<SceneAction::Group>(step.action.kind())
        && !std::holds_alternative<SceneAction::Sequence>(step.action.kind()))
        step.ended = finished;
    return step.ended;
}

} // namespace vantle
