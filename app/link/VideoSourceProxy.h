// One sub-source (a lens or a camera) of a webcam-app device, as the device lists it.
#pragma once

#include "platform/core/Json.h"

#include <QString>

namespace vantle {

struct VideoSourceProxy {
    QString id;
    QString title;
    QString iconName;

    friend bool operator==(const VideoSourceProxy&, const VideoSourceProxy&) = default;

    Json toJson() const;
    // All three keys are required; throws CodingError otherwise.
    static VideoSourceProxy fromJson(const Json& json);
};

} // namespace vantle
