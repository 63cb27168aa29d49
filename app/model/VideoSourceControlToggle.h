// The switch of one camera control's automatic mode, by the control's id.
#pragma once

#include "platform/core/JsonFwd.h"

#include <QString>

namespace vantle {

struct VideoSourceControlToggle {
    QString id;
    bool value = false;   // automatic mode on

    friend bool operator==(const VideoSourceControlToggle&, const VideoSourceControlToggle&) = default;

    Json toJson() const;
    static VideoSourceControlToggle fromJson(const Json& json);
};

} // namespace vantle
