// The countdown clock face of the program scene: a plate with the time left, whose rim
// a second hand sweeps round in step with the wall clock's minute, and which glows, fades
// out and plays the completion sound once when the countdown reaches zero.
//
// Works on the scene's "clock" node and its "time-remaining" text child; confined to the
// render queue with the scene. Times are the scene clock's seconds. The plane's shader
// values drive its face (shaderFunction()): "timeOffset", the wall-clock second it was
// synchronised to; "timeSinceSync", the seconds since then (modulo a minute), which
// advance() keeps up; "clockFaceIsActive", 1 while the clock runs and 0 once it reached
// zero, which stops the hand and lights the whole rim.
#pragma once

#include "app/render/SceneNode.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace vantle {

class ShaderProgram;

class ClockFace {
public:
    static constexpr double completionDuration = 1.65;
    static constexpr float completionBloomIntensity = 10;
    // In frame pixels.
    static constexpr float completionBloomRadius = 10;

    ClockFace(std::shared_ptr<SceneNode> clockPlane, std::shared_ptr<SceneNode> timeText,
              std::function<void()> playCompletionSound);

    // Sets the face's "timeOffset" to `wallClockSecond` (0 to 59), the second it is at
    // `now`, then reset().
    void sync(int wallClockSecond, double now);
    // Back to a running face: active, no glow, fully opaque. The hidden flag stays.
    void reset();
    // Shows `text` with `secondsRemaining` left; the step from a non-zero value to exactly
    // zero runs the completion (glow, fade-out, sound) once.
    void update(qint64 secondsRemaining, const QString& text, double now);
    void hide();

    // Moves the second hand and the completion glow on to `now`; true while the glow
    // still changes.
    bool advance(double now);

    bool isHidden() const { return clockPlane_->hidden; }
    qint64 previousSecondsRemaining() const { return previousSecondsRemaining_; }
    // The glow's intensity now (0 when there is none).
    float bloomIntensity() const;

    static const QString bloomTag;
    static const QString timeOffsetKey;
    static const QString timeSinceSyncKey;
    static const QString activeKey;

    // GLSL of the face for the plane's program: declares the uniforms "timeOffset",
    // "timeSinceSync", "clockFaceIsActive" and "clock_face_aspect" (the plane's width over
    // its height) and `vec4 applyClockFace(vec4 premultiplied, vec2 planeUV)`. The hand
    // runs clockwise from twelve o'clock; the rim it has not yet swept is dimmed. Only the
    // colour of a texel changes, never its alpha.
    static const char* shaderFunction();
    // Sets those uniforms on `program` (in use) from a plane's shader values (absent ones:
    // at second 0, running) and its aspect.
    static void setShaderUniforms(const ShaderProgram& program, const std::map<QString, QVariant>& shaderValues,
                                  float aspect);

private:
    // The glow filter on the plane's material (the material is shared, not ours to const).
    SceneFilter* bloom() const;

    std::shared_ptr<SceneNode> clockPlane_;
    std::shared_ptr<SceneNode> timeText_;
    std::function<void()> playCompletionSound_;
    qint64 previousSecondsRemaining_ = 0;
    std::optional<double> syncTime_;
    std::optional<double> completionStart_;
};

} // namespace vantle
