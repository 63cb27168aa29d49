// The face-follow settings of the webcam app.
#pragma once

#include "platform/core/JsonFwd.h"

namespace vantle {

struct FaceFollow {
    bool enabled = false;
    float scale = 0;
    float rate = 0;
    float horizontalOffset = 0;
    float minScale = 0;
    float maxScale = 0;
    float minRate = 0;
    float maxRate = 0;

    friend bool operator==(const FaceFollow&, const FaceFollow&) = default;

    Json toJson() const;
    // Every member is required.
    static FaceFollow fromJson(const Json& json);
};

} // namespace vantle
