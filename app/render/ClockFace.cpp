#include "app/render/ClockFace.h"

#include <algorithm>

namespace vantle {

const QString ClockFace::bloomTag = QStringLiteral("timer-completion-bloom");

ClockFace::ClockFace(std::shared_ptr<SceneNode> clockPlane, std::shared_ptr<SceneNode> timeText,
                     std::function<void()> playCompletionSound)
    : clockPlane_(std::move(clockPlane)), timeText_(std::move(timeText)),
      playCompletionSound_(std::move(playCompletionSound))
{
}

void ClockFace::sync(int wallClockSecond)
{
    if (!clockPlane_->geometry || !clockPlane_->material)
        return;
    clockPlane_->geometry->shaderValues[QStringLiteral("timeOffset")] = float(wallClockSecond);
    reset();
}

void ClockFace::reset()
{
    if (!clockPlane_->geometry || !clockPlane_->material)
        return;
    clockPlane_->geometry->shaderValues[QStringLiteral("clockFaceIsActive")] = 1.0;
    completionStart_.reset();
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
    if (secondsRemaining <= 0 && (previousSecondsRemaining_ == 0 || secondsRemaining != 0)) {
        previousSecondsRemaining_ = secondsRemaining;
        return;
    }
    if (secondsRemaining != 0)
        return;

    if (clockPlane_->geometry)
        clockPlane_->geometry->shaderValues[QStringLiteral("clockFaceIsActive")] = 0.0;
    completionStart_ = now;
    clockPlane_->runAction(SceneAction::fadeOut(completionDuration), now);
    if (playCompletionSound_)
        playCompletionSound_();
    if (clockPlane_->material) {
        SceneFilter glow;
        glow.kind = SceneFilter::Kind::Bloom;
        glow.tag = bloomTag;
        glow.intensity = 0;
        clockPlane_->material->filters = {glow};
        ++clockPlane_->material->revision;
    }
    previousSecondsRemaining_ = 0;
}

void ClockFace::hide() { clockPlane_->hidden = true; }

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

bool ClockFace::advance(double now)
{
    if (!completionStart_)
        return false;
    SceneFilter* glow = bloom();
    if (!glow)
        return false;
    const double elapsed = std::clamp(now - *completionStart_, 0.0, completionDuration);
    glow->intensity = float(elapsed / completionDuration) * completionBloomIntensity;
    return elapsed < completionDuration;
}

} // namespace vantle
