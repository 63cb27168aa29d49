// The countdown clock face of the program scene: a plate with the time left, which
// glows, fades out and plays the completion sound once when the countdown reaches zero.
//
// Works on the scene's "clock" node and its "time-remaining" text child; confined to the
// render queue with the scene. Times are the scene clock's seconds.
#pragma once

#include "app/render/SceneNode.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vantle {

class ClockFace {
public:
    static constexpr double completionDuration = 1.65;
    static constexpr float completionBloomIntensity = 10;

    ClockFace(std::shared_ptr<SceneNode> clockPlane, std::shared_ptr<SceneNode> timeText,
              std::function<void()> playCompletionSound);

    // Sets the face's "timeOffset" to `wallClockSecond` (0 to 59), then reset().
    void sync(int wallClockSecond);
    // Back to a running face: active, no glow, fully opaque. The hidden flag stays.
    void reset();
    // Shows `text` with `secondsRemaining` left; the step from a non-zero value to exactly
    // zero runs the completion (glow, fade-out, sound) once.
    void update(qint64 secondsRemaining, const QString& text, double now);
    void hide();

    // Advances the completion glow to `now`; true while it still changes.
    bool advance(double now);

    bool isHidden() const { return clockPlane_->hidden; }
    qint64 previousSecondsRemaining() const { return previousSecondsRemaining_; }
    // The glow's intensity now (0 when there is none).
    float bloomIntensity() const;

    static const QString bloomTag;

private:
    // The glow filter on the plane's material (the material is shared, not ours to const).
    SceneFilter* bloom() const;

    std::shared_ptr<SceneNode> clockPlane_;
    std::shared_ptr<SceneNode> timeText_;
    std::function<void()> playCompletionSound_;
    qint64 previousSecondsRemaining_ = 0;
    std::optional<double> completionStart_;
};

} // namespace vantle
