// The change of one camera control, by the control's id, to a value of slider type T.
#pragma once

#include "app/model/ControlValue.h"
#include "app/model/VideoSourceControlChangeJSON.h"
#include "platform/core/Json.h"

#include <QString>

namespace vantle {

template <typename T>
struct VideoSourceControlChange {
    using JSON = VideoSourceControlChangeJSON;

    QString id;
    ControlValue<T> value;

    Json toJson() const
    {
        Json j = Json::object();
        j["id"] = id;
        j["value"] = value.toJson();
        return j;
    }

    static VideoSourceControlChange fromJson(const Json& j)
    {
        VideoSourceControlChange change;
        change.id = json::toQString(json::require(j, "id"));
        change.value = ControlValue<T>::fromJson(json::require(j, "value"));
        return change;
    }
};

} // namespace vantle
