// What happens to one slide element's opacity over time: the fades of a build step, an
// instant reveal, a sequence of such steps, or a step that does something once reached.
// Opacity is a pure function of the action and the time since it started, so a frame
// for any moment can be drawn without having seen the frames before it.
#pragma once

#include <functional>
#include <variant>
#include <vector>

namespace vantle {

class SlideSceneAction {
public:
    struct Sequence { std::vector<SlideSceneAction> steps; };
    struct FadeOut { double duration = 0; };
    struct FadeIn { double duration = 0; };
    // Takes no time and shows nothing; `action` runs once the step is reached.
    struct Run { std::function<void()> action; };
    struct ShowNow {};
    using Value = std::variant<Sequence, FadeOut, FadeIn, Run, ShowNow>;

    static SlideSceneAction sequence(std::vector<SlideSceneAction> steps) { return {Sequence{std::move(steps)}}; }
    static SlideSceneAction fadeOut(double duration) { return {FadeOut{duration}}; }
    static SlideSceneAction fadeIn(double duration) { return {FadeIn{duration}}; }
    static SlideSceneAction run(std::function<void()> action) { return {Run{std::move(action)}}; }
    static SlideSceneAction showNow() { return {ShowNow{}}; }

    const Value& value() const { return value_; }
    template <typename Case>
    const Case* get() const { return std::get_if<Case>(&value_); }
    bool isRun() const { return get<Run>() != nullptr; }

    // Seconds; a sequence lasts as long as its steps together.
    double duration() const;
    // The opacity `elapsed` seconds after the start (0 hidden, 1 fully shown).
    float opacity(double elapsed) const;
    // The action that takes this one back.
    SlideSceneAction reversed() const;

    // The run steps standing directly in a sequence with the time at which each is
    // reached; empty for other actions.
    std::vector<std::pair<double, const Run*>> runSteps() const;

private:
    SlideSceneAction(Value value) : value_(std::move(value)) {}

    Value value_;
};

} // namespace vantle
