// The device settings of the webcam app, as it reports them. Only the grid and the
// face-follow settings may be absent; every flag is required when read.
#pragma once

#include "app/model/FaceFollow.h"
#include "app/model/GridMode.h"

#include <optional>

namespace vantle {

struct VeskoSettings {
    std::optional<GridMode> grid;
    std::optional<FaceFollow> faceFollow;
    bool gridOnDeviceOnly = false;
    bool batterySavingMode = false;
    bool micEnabled = false;
    bool teleprompterEnabled = false;
    bool ndiOutputEnabled = false;
    bool mirrorFaceCamera = false;
    bool greenScreenEnabled = false;
    bool portraitEffectEnabled = false;

    friend bool operator==(const VeskoSettings&, const VeskoSettings&) = default;

    Json toJson() const;
    static VeskoSettings fromJson(const Json& json);
};

} // namespace vantle
