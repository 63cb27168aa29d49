// One camera control as the webcam app describes it: its range, current value,
// automatic mode and slider scale. For the known controls `id` is the control's raw string.
#pragma once

#include "app/model/SliderScaleProxy.h"

#include <QString>

namespace vantle {

struct VideoSourceControlProxy {
    QString id;
    QString title;
    float value = 0;
    float max = 0;
    float min = 0;
    bool automatic = false;   // "auto" in JSON
    SliderScaleProxy scale;

    friend bool operator==(const VideoSourceControlProxy&, const VideoSourceControlProxy&) = default;

    // "max" is written before "min", as the device writes it.
    Json toJson() const;
    static VideoSourceControlProxy fromJson(const Json& json);
};

} // namespace vantle
