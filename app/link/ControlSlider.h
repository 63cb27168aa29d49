// The slider a control row shows for one device control, worked out from the scale the
// device sends. The device's numbers are not trusted: a continuous range whose ends come
// inverted is swapped, non-finite ticks are dropped, and a scale that leaves nothing to
// slide over (no ticks at all) gives no slider, so a row never holds an invalid range.
#pragma once

#include "app/model/VideoSourceControlProxy.h"

#include <QList>

#include <optional>

namespace vantle {

struct ControlSlider {
    enum class Kind { none, continuous, discrete };

    Kind kind = Kind::none;
    float lower = 0;    // continuous: the range; discrete: 0 ... ticks.size() - 1
    float upper = 0;
    QList<float> ticks; // discrete: the values of the positions, in the device's order

    static ControlSlider forControl(const VideoSourceControlProxy& control);

    // The value clamped into the range (continuous), or the tick at the nearest valid
    // position (discrete).
    float valueAt(float sliderPosition) const;
    // Where the slider shows `value`: itself clamped (continuous), or the position of its
    // first exactly equal tick, else the first position (discrete).
    float positionOf(std::optional<float> value) const;
};

// A closed range from two bounds the device sent, in whatever order, clamping as the
// face-follow rate and scale do: below the lower bound gives it, above the upper gives it.
struct BoundedRange {
    float lower = 0;
    float upper = 0;
    static BoundedRange between(float a, float b);
    float clamp(float value) const;
};

} // namespace vantle
