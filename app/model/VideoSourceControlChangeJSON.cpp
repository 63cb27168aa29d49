/*
 * Converts a control change to and from an object with "control" and "value"; both keys are
 * required, so a missing control is not read as the default, zoom.
 */
#include "app/model/VideoSourceControlChangeJSON.h"

#include "platform/core/Json.h"

namespace vantle {

Json VideoSourceControlChangeJSON::toJson() const
{
    Json j = Json::object();
    j["control"] = vantle::toJson(control);
    j["value"] = value.toJson();
    return j;
}

VideoSourceControlChangeJSON VideoSourceControlChangeJSON::fromJson(const Json& j)
{
    VideoSourceControlChangeJSON change;
    change.control = cameraControlFromJson(json::require(j, "control"));
    change.value = ControlValue<float>::fromJson(json::require(j, "value"));
    return change;
}

} // namespace vantle
