// One selectable video sub-source of a webcam-app device, as the device describes it.
#pragma once

#include "platform/core/JsonFwd.h"

#include <QString>

namespace vantle {

struct VideoSourceProxy {
    QString id;
    QString title;
    QString iconName;

    friend bool operator==(const VideoSourceProxy&, const VideoSourceProxy&) = default;

    Json toJson() const;
    static VideoSourceProxy fromJson(const Json& json);
};

} // namespace vantle
