// The change of one known camera control in the form a webcam-app device takes: one
// compact JSON text per change inside the companion link's control-change message.
// Reached as `VideoSourceControlChange<T>::JSON` as well.
#pragma once

#include "app/model/CameraControl.h"
#include "app/model/ControlValue.h"

namespace vantle {

struct VideoSourceControlChangeJSON {
    CameraControl control = CameraControl::zoom;
    ControlValue<float> value;

    friend bool operator==(const VideoSourceControlChangeJSON& a, const VideoSourceControlChangeJSON& b)
    {
        return a.control == b.control && a.value == b.value;
    }

    Json toJson() const;
    static VideoSourceControlChangeJSON fromJson(const Json& json);
};

} // namespace vantle
