/*
 * Turns the scale of a device control into a slider and maps between slider positions and control
 * values. forControl() picks the kind, and valueAt() and positionOf() switch on it. They rely on
 * its rule that a discrete slider has at least one tick and that `upper` is the last index.
 */
#include "app/link/ControlSlider.h"

#include <algorithm>
#include <cmath>

namespace vantle {

namespace {

QList<float> finite(const QList<float>& values)
{
    QList<float> kept;
    for (float v : values)
        if (std::isfinite(v)) kept.append(v);
    return kept;
}

} // namespace

ControlSlider ControlSlider::forControl(const VideoSourceControlProxy& control)
{
    ControlSlider slider;
    if (control.scale.isDiscrete) {
        slider.ticks = finite(control.scale.minorTickValues);
        // Returned as kind none; going on would make `upper` -1 and leave valueAt() without a tick
        // to read.
        if (slider.ticks.isEmpty()) return slider;
        slider.kind = Kind::discrete;
        slider.upper = float(slider.ticks.size() - 1);
        return slider;
    }
    const QList<float> major = finite(control.scale.majorTickValues);
    if (major.isEmpty()) return slider;
    slider.kind = Kind::continuous;
    // Only the ends count: 10, 5, 0 gives the range 0 to 10, and a single tick gives a range of
    // zero width.
    const BoundedRange range = BoundedRange::between(major.first(), major.last());
    slider.lower = range.lower;
    slider.upper = range.upper;
    return slider;
}

float ControlSlider::valueAt(float position) const
{
    switch (kind) {
    case Kind::none:
        return 0;
    case Kind::continuous:
        return BoundedRange{lower, upper}.clamp(position);
    case Kind::discrete: {
        // NaN would pass through the clamp and has no valid conversion to an index, so non-finite
        // positions go to 0. With three ticks, 1.6 rounds to index 2 and 7 is clamped to 2.
        const float p = std::isfinite(position) ? std::round(position) : 0.0f;
        return ticks[qsizetype(std::clamp(p, 0.0f, upper))];
    }
    }
    return 0;
}

float ControlSlider::positionOf(std::optional<float> value) const
{
    switch (kind) {
    case Kind::none:
        return 0;
    case Kind::continuous:
        return BoundedRange{lower, upper}.clamp(value.value_or(0));
    case Kind::discrete:
        if (value)
            for (qsizetype i = 0; i < ticks.size(); ++i)
                if (ticks[i] == *value) return float(i);
        return 0;
    }
    return 0;
}

BoundedRange BoundedRange::between(float a, float b)
{
    // A bad end takes the other's value: NaN and 5 give 5 to 5, two bad ends give 0 to 0.
    if (!std::isfinite(a)) a = std::isfinite(b) ? b : 0;
    if (!std::isfinite(b)) b = a;
    return a <= b ? BoundedRange{a, b} : BoundedRange{b, a};
}

float BoundedRange::clamp(float value) const
{
    if (!std::isfinite(value)) return lower;
    return std::clamp(value, lower, upper);
}

} // namespace vantle
