/*
 * Converts a control's description to and from JSON with seven required keys, carrying the numbers
 * over as they come: the value is not fitted to the min and max here.
 */
#include "app/model/VideoSourceControlProxy.h"

#include "platform/core/Json.h"

namespace vantle {

Json VideoSourceControlProxy::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["title"] = title;
    j["value"] = json::fromFloat(value);
    j["max"] = json::fromFloat(max);
    j["min"] = json::fromFloat(min);
    // auto is a C++ keyword, so the member cannot carry the key's name.
    j["auto"] = automatic;
    j["scale"] = scale.toJson();
    return j;
}

VideoSourceControlProxy VideoSourceControlProxy::fromJson(const Json& j)
{
    VideoSourceControlProxy p;
    p.id = json::toQString(json::require(j, "id"));
    p.title = json::toQString(json::require(j, "title"));
    p.value = json::toFloat(json::require(j, "value"));
    p.max = json::toFloat(json::require(j, "max"));
    p.min = json::toFloat(json::require(j, "min"));
    p.automatic = json::toBool(json::require(j, "auto"));
    p.scale = SliderScaleProxy::fromJson(json::require(j, "scale"));
    return p;
}

} // namespace vantle
