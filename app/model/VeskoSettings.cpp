/*
 * Writes and reads the device settings, running the flags through one table of key and member
 * pointer so that both directions agree on names. A new flag needs a field and a row here; once it
 * has a row, JSON written before lacks its key and fails to read.
 */
#include "app/model/VeskoSettings.h"

#include "platform/core/Json.h"

#include <array>
#include <utility>

namespace vantle {

namespace {
// The flags in their written order.
constexpr std::array<std::pair<const char*, bool VeskoSettings::*>, 8> flags{{
    {"gridOnDeviceOnly", &VeskoSettings::gridOnDeviceOnly},
    {"batterySavingMode", &VeskoSettings::batterySavingMode},
    {"micEnabled", &VeskoSettings::micEnabled},
    {"teleprompterEnabled", &VeskoSettings::teleprompterEnabled},
    {"ndiOutputEnabled", &VeskoSettings::ndiOutputEnabled},
    {"mirrorFaceCamera", &VeskoSettings::mirrorFaceCamera},
    {"greenScreenEnabled", &VeskoSettings::greenScreenEnabled},
    {"portraitEffectEnabled", &VeskoSettings::portraitEffectEnabled},
}};
} // namespace

Json VeskoSettings::toJson() const
{
    Json j = Json::object();
    // The qualified name reaches the free function for grid modes; plain toJson would find this
    // member, which takes no argument.
    if (grid) j["grid"] = vantle::toJson(*grid);
    if (faceFollow) j["faceFollow"] = faceFollow->toJson();
    for (const auto& [key, member] : flags) j[key] = this->*member;
    return j;
}

VeskoSettings VeskoSettings::fromJson(const Json& j)
{
    if (!j.is_object()) throw CodingError("expected a device settings object");
    VeskoSettings s;
    if (const Json* v = json::find(j, "grid")) s.grid = gridModeFromJson(*v);
    if (const Json* v = json::find(j, "faceFollow")) s.faceFollow = FaceFollow::fromJson(*v);
    for (const auto& [key, member] : flags) s.*member = json::toBool(json::require(j, key));
    return s;
}

} // namespace vantle
