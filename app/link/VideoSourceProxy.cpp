/*
 * Writes a sub-source as a JSON object and reads it back; both directions must use the same three
 * key names, or a written object cannot be read.
 */
#include "app/link/VideoSourceProxy.h"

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
    if (!j.is_object()) throw CodingError("expected a sub-source object");
    return {json::toQString(json::require(j, "id")), json::toQString(json::require(j, "title")),
            json::toQString(json::require(j, "iconName"))};
}

} // namespace vantle
