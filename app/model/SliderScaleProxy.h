// The scale of one camera control's slider. A discrete control takes only the values
// of `minorTickValues`, and its slider moves between the positions of that list.
#pragma once

#include "platform/core/JsonFwd.h"

#include <QList>

#include <optional>

namespace vantle {

struct SliderScaleProxy {
    QList<float> minorTickValues;
    QList<float> majorTickValues;
    bool isDiscrete = false;

    // Where a discrete slider shows `value`: its first equal entry of `minorTickValues`,
    // or the first position when the value is unknown or not listed.
    qsizetype position(std::optional<float> value) const;

    friend bool operator==(const SliderScaleProxy&, const SliderScaleProxy&) = default;

    Json toJson() const;
    static SliderScaleProxy fromJson(const Json& json);
};

} // namespace vantle
