/*
 * Converts the script's info record to and from JSON, leaving an unset pack path out of the object
 * instead of writing null.
 */
#include "app/model/TarquelleInfo.h"

#include "platform/core/Json.h"

namespace vantle {

TarquelleInfo TarquelleInfo::unused() { return {QStringLiteral("Not used!"), std::nullopt}; }

Json TarquelleInfo::toJson() const
{
    Json out = Json::object();
    out["description"] = description;
    if (packSourcePath) out["packSourcePath"] = *packSourcePath;
    return out;
}

TarquelleInfo TarquelleInfo::fromJson(const Json& json)
{
    if (!json.is_object()) throw CodingError("script info is not an object");
    TarquelleInfo info;
    // A missing description is an error here, while a missing pack path just leaves the field
    // unset.
    info.description = json::toQString(json::require(json, "description"));
    if (const Json* path = json::find(json, "packSourcePath")) info.packSourcePath = json::toQString(*path);
    return info;
}

} // namespace vantle
