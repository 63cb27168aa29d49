/*
 * Converts a toggle to and from an object with "id" and "value", both required; the value is a
 * plain boolean, without the ControlValue form used by VideoSourceControlChange.
 */
#include "app/model/VideoSourceControlToggle.h"

#include "platform/core/Json.h"

namespace vantle {

Json VideoSourceControlToggle::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["value"] = value;
    return j;
}

VideoSourceControlToggle VideoSourceControlToggle::fromJson(const Json& j)
{
    VideoSourceControlToggle toggle;
    toggle.id = json::toQString(json::require(j, "id"));
    toggle.value = json::toBool(json::require(j, "value"));
    return toggle;
}

} // namespace vantle
