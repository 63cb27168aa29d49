// Timed changes of a scene node: moves, rotations, scales and fades over a duration,
// waits, blocks, and sequences or groups of them. An action that goes "to" a value takes
// the node's value at the moment the action starts as its starting point, so a chain of
// actions always continues from where the node is.
#pragma once

#include <QQuaternion>
#include <QVector3D>

#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace vantle {

class SceneNode;

enum class SceneTimingMode { Linear, EaseInEaseOut };

class SceneAction {
public:
    struct MoveTo { QVector3D position; };
    struct RotateTo { QQuaternion rotation; };
    struct ScaleTo { float scale; };   // uniform
    struct FadeTo { float opacity; };
    struct Hide { bool hidden; };
    struct Wait {};
    struct Run { std::function<void(SceneNode&)> block; };
    struct Sequence { std::vector<SceneAction> actions; };
    struct Group { std::vector<SceneAction> actions; };
    using Kind = std::variant<MoveTo, RotateTo, ScaleTo, FadeTo, Hide, Wait, Run, Sequence, Group>;

    static SceneAction moveTo(QVector3D position, double duration);
    static SceneAction rotateTo(QQuaternion rotation, double duration);
    static SceneAction scaleTo(float scale, double duration);
    static SceneAction fadeOpacityTo(float opacity, double duration);
    static SceneAction fadeIn(double duration) { return fadeOpacityTo(1, duration); }
    static SceneAction fadeOut(double duration) { return fadeOpacityTo(0, duration); }
    static SceneAction hide() { return SceneAction(Hide{true}, 0); }
    static SceneAction unhide() { return SceneAction(Hide{false}, 0); }
    static SceneAction wait(double duration) { return SceneAction(Wait{}, duration); }
    static SceneAction run(std::function<void(SceneNode&)> block) { return SceneAction(Run{std::move(block)}, 0); }
    static SceneAction sequence(std::vector<SceneAction> actions);
    static SceneAction group(std::vector<SceneAction> actions);

    SceneAction& withTiming(SceneTimingMode mode)
    {
        timing_ = mode;
        return *this;
    }

    const Kind& kind() const { return kind_; }
    // Seconds from start to end (the longest member of a group, the sum of a sequence).
    double duration() const { return duration_; }
    SceneTimingMode timing() const { return timing_; }

private:
    SceneAction(Kind kind, double duration) : kind_(std::move(kind)), duration_(duration < 0 ? 0 : duration) {}

    Kind kind_;
    double duration_;
    SceneTimingMode timing_ = SceneTimingMode::Linear;
};

// One action running on a node: started at a time, advanced with the scene's clock.
class RunningSceneAction {
public:
    RunningSceneAction(SceneAction action, double startTime);

    // Applies the action's state at `time` to `node`; true once it has ended (its last
    // values applied and every block run).
    bool advance(SceneNode& node, double time);

private:
    struct Step;
    bool advanceStep(Step& step, SceneNode& node, double localTime);
    void begin(Step& step, SceneNode& node);

    std::shared_ptr<Step> root_;
    double startTime_;
};

} // namespace vantle
