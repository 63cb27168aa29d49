#include "app/link/CameraPreset.h"

namespace vantle {

Json CameraPreset::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["updatedAt"] = json::fromDate(updatedAt);
    j["cameraName"] = cameraName;
    j["cameraId"] = cameraId;
    j["imageData"] = json::fromData(imageData);
    j["floatValues"] = cameraControlMapToJson(floatValues, [](const ControlValue<float>& v) { return v.toJson(); });
    j["cmTimeValues"] = cameraControlMapToJson(cmTimeValues, [](const ControlValue<MediaTime>& v) { return v.toJson(); });
    return j;
}

CameraPreset CameraPreset::fromJson(const Json& j)
{
    if (!j.is_object()) throw CodingError("expected a camera preset object");
    CameraPreset p;
    p.id = json::toQString(json::require(j, "id"));
    p.updatedAt = json::toDate(json::require(j, "updatedAt"));
    p.cameraName = json::toQString(json::require(j, "cameraName"));
    p.cameraId = json::toQString(json::require(j, "cameraId"));
    p.imageData = json::toData(json::require(j, "imageData"));
    p.floatValues = cameraControlMapFromJson<ControlValue<float>>(
        json::require(j, "floatValues"), [](const Json& v) { return ControlValue<float>::fromJson(v); });
    p.cmTimeValues = cameraControlMapFromJson<ControlValue<MediaTime>>(
        json::require(j, "cmTimeValues"), [](const Json& v) { return ControlValue<MediaTime>::fromJson(v); });
    return p;
}

} // namespace vantle
