/*
 * Converts a sub-source description to and from an object of three required strings.
 */
#include "app/model/VideoSourceProxy.h"

#include "platform/core/Json.h"

namespace vantle {

Json VideoSourceProxy::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["title"] = title;
    j["iconName"] = iconName;
    return j;
}

VideoSourceProxy VideoSourceProxy::fromJson(const Json& j)
{
    // Checked first, so an array or bare text is reported as a wrong sub-source, not as a missing
    // id.
    if (!j.is_object()) throw CodingError("expected a sub-source object");
    VideoSourceProxy p;
    p.id = json::toQString(json::require(j, "id"));
    p.title = json::toQString(json::require(j, "title"));
    p.iconName = json::toQString(json::require(j, "iconName"));
    return p;
}

} // namespace vantle
