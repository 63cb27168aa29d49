/*
 * Turns the countdown's state into shader values, text, filters and actions on two nodes, and
 * supplies the GLSL that reads those values. sync() records the wall-clock second, update() takes
 * the seconds left and starts the completion, and advance() moves hand and glow from frame to
 * frame. update() and advance() meet in completionStart_, from which the glow is timed. After a
 * completion the face needs reset(), or sync() which calls it, before it runs and is opaque again.
 */
#include "app/render/ClockFace.h"

#include "platform/gpu/ShaderProgram.h"

#include <algorithm>
#include <cmath>

namespace vantle {

const QString ClockFace::bloomTag = QStringLiteral("timer-completion-bloom");
const QString ClockFace::timeOffsetKey = QStringLiteral("timeOffset");
const QString ClockFace::timeSinceSyncKey = QStringLiteral("timeSinceSync");
const QString ClockFace::activeKey = QStringLiteral("clockFaceIsActive");

ClockFace::ClockFace(std::shared_ptr<SceneNode> clockPlane, std::shared_ptr<SceneNode> timeText,
                     std::function<void()> playCompletionSound)
    : clockPlane_(std::move(clockPlane)), timeText_(std::move(timeText)),
      playCompletionSound_(std::move(playCompletionSound))
{
}

void ClockFace::sync(int wallClockSecond, double now)
{
    // Without geometry or material nothing is recorded, so syncTime_ keeps its value and advance()
    // goes on from the earlier sync.
    if (!clockPlane_->geometry || !clockPlane_->material)
        return;
    clockPlane_->geometry->shaderValues[timeOffsetKey] = float(wallClockSecond);
    clockPlane_->geometry->shaderValues[timeSinceSyncKey] = 0.0f;
    syncTime_ = now;
    reset();
}

void ClockFace::reset()
{
    if (!clockPlane_->geometry || !clockPlane_->material)
        return;
    clockPlane_->geometry->shaderValues[activeKey] = 1.0;
    completionStart_.reset();
    // The fade-out begun by update() is dropped before the opacity is put back, or it could go on
    // fading the restored plane.
    clockPlane_->removeAllActions();
    clockPlane_->material->filters.clear();
    ++clockPlane_->material->revision;
    clockPlane_->opacity = 1;
}

void ClockFace::update(qint64 secondsRemaining, const QString& text, double now)
{
    if (!timeText_ || !timeText_->geometry)
        return;
    auto* shape = std::get_if<TextShape>(&timeText_->geometry->shape);
    if (!shape)
        return;
    // Text is laid out centred on its node, so any length stays centred on the face; an
    // unchanged text is not laid out again.
    if (shape->text != text) {
        shape->text = text;
        if (timeText_->material)
            ++timeText_->material->revision;
    }
    if (secondsRemaining >= 1) {
        clockPlane_->hidden = false;
        previousSecondsRemaining_ = secondsRemaining;
    }
    // Completion needs a step onto exactly 0 from a non-zero value. The run 1, 0, 0 completes at
    // the first 0 and stops here at the second; 1, -1 stops here too but stores -1, so a 0 after
    // it still completes.
    if (secondsRemaining <= 0 && (previousSecondsRemaining_ == 0 || secondsRemaining != 0)) {
        previousSecondsRemaining_ = secondsRemaining;
        return;
    }
    if (secondsRemaining != 0)
        return;

    if (clockPlane_->geometry)
        clockPlane_->geometry->shaderValues[activeKey] = 0.0;
    completionStart_ = now;
    clockPlane_->runAction(SceneAction::fadeOut(completionDuration), now);
    if (playCompletionSound_)
        playCompletionSound_();
    if (clockPlane_->material) {
        SceneFilter glow;
        glow.kind = SceneFilter::Kind::Bloom;
        glow.tag = bloomTag;
        glow.intensity = 0;
        glow.radius = completionBloomRadius;
        clockPlane_->material->filters = {glow};
        ++clockPlane_->material->revision;
    }
    previousSecondsRemaining_ = 0;
}

void ClockFace::hide() { clockPlane_->hidden = true; }

// Looked up by tag on each call, because reset() and update() replace the filter list and a kept
// pointer would dangle.
SceneFilter* ClockFace::bloom() const
{
    if (!clockPlane_->material)
        return nullptr;
    for (auto& filter : clockPlane_->material->filters)
        if (filter.tag == bloomTag)
            return &filter;
    return nullptr;
}

float ClockFace::bloomIntensity() const
{
    const SceneFilter* glow = bloom();
    return glow ? glow->intensity : 0;
}

// The shader takes the sum modulo 60 again, so the wrap does not show: synchronised at second 50,
// after 75 s the value is 15 and the hand stands at 5.
bool ClockFace::advance(double now)
{
    // Kept within the minute, where a float holds the time to far better than a frame.
    if (syncTime_ && clockPlane_->geometry)
        clockPlane_->geometry->shaderValues[timeSinceSyncKey] = float(std::fmod(now - *syncTime_, 60.0));
    if (!completionStart_)
        return false;
    SceneFilter* glow = bloom();
    if (!glow)
        return false;
    // completionStart_ stays set after the end, and the clamp then holds the glow at its full 10.
    // Half way, at 0.825 s, it is 5.
    const double elapsed = std::clamp(now - *completionStart_, 0.0, completionDuration);
    glow->intensity = float(elapsed / completionDuration) * completionBloomIntensity;
    return elapsed < completionDuration;
}

// atan(p.x, p.y) measures the angle from twelve o'clock, and fract() moves its negative half up,
// so nine o'clock gives 0.75 instead of -0.25. The colour factor stays within 0.35 to 1, which
// keeps premultiplied colour no larger than its alpha.
const char* ClockFace::shaderFunction()
{
    // Without branches: a software renderer works out both sides of one for every texel.
    return R"(
uniform float timeOffset;
uniform float timeSinceSync;
uniform float clockFaceIsActive;
uniform float clock_face_aspect;
vec4 applyClockFace(vec4 premultiplied, vec2 planeUV) {
    vec2 p = (planeUV - vec2(0.5)) * vec2(clock_face_aspect, -1.0);
    float turn = fract(atan(p.x, p.y) / 6.2831853);
    float swept = step(turn, mod(timeOffset + timeSinceSync, 60.0) / 60.0);
    float lit = mix(1.0, swept, step(0.5, clockFaceIsActive));
    return vec4(premultiplied.rgb * mix(0.35, 1.0, lit), premultiplied.a);
}
)";
}

void ClockFace::setShaderUniforms(const ShaderProgram& program, const std::map<QString, QVariant>& shaderValues,
                                  float aspect)
{
    program.setUniform("timeOffset", SceneGeometry::floatValue(shaderValues, timeOffsetKey, 0));
    program.setUniform("timeSinceSync", SceneGeometry::floatValue(shaderValues, timeSinceSyncKey, 0));
    program.setUniform("clockFaceIsActive", SceneGeometry::floatValue(shaderValues, activeKey, 1));
    program.setUniform("clock_face_aspect", aspect);
}

} // namespace vantle
