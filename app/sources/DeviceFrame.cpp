/*
 * Converts a listing entry to JSON and back under the same four keys, so what toJson writes can be
 * read again by fromJson, which ignores the order of the keys.
 */
#include "app/sources/DeviceFrame.h"

#include "platform/core/Json.h"

namespace vantle {

Json DeviceFrame::toJson() const
{
    Json json = Json::object();
    json["name"] = name;
    json["sha"] = sha;
    json["download_url"] = download_url;
    json["size"] = size;
    return json;
}

DeviceFrame DeviceFrame::fromJson(const Json& json)
{
    if (!json.is_object()) throw CodingError("DeviceFrame: not an object");
    // A key that is absent, null or of another type ends the whole read here, so no half-filled
    // entry gets out.
    auto text = [&](const char* key) {
        const auto found = json.find(key);
        if (found == json.end() || !found->is_string()) throw CodingError(std::string("DeviceFrame: no text under ") + key);
        return QString::fromStdString(found->get<std::string>());
    };
    DeviceFrame frame;
    frame.name = text("name");
    frame.sha = text("sha");
    frame.download_url = text("download_url");
    const auto size = json.find("size");
    if (size == json.end() || size->is_null()) throw CodingError("DeviceFrame: no size");
    frame.size = json::toInt(*size);
    return frame;
}

} // namespace vantle
