/*
 * Writes and reads the settings as one object: the switch by name, the numbers by walking a table
 * of keys and member pointers. Both directions use that table, so a key cannot differ between
 * them.
 */
#include "app/model/FaceFollow.h"

#include "platform/core/Json.h"

#include <array>
#include <utility>

namespace vantle {

namespace {
// The float members in their written order.
constexpr std::array<std::pair<const char*, float FaceFollow::*>, 7> floatMembers{{
    {"scale", &FaceFollow::scale},
    {"rate", &FaceFollow::rate},
    {"horizontalOffset", &FaceFollow::horizontalOffset},
    {"minScale", &FaceFollow::minScale},
    {"maxScale", &FaceFollow::maxScale},
    {"minRate", &FaceFollow::minRate},
    {"maxRate", &FaceFollow::maxRate},
}};
} // namespace

Json FaceFollow::toJson() const
{
    Json j = Json::object();
    j["enabled"] = enabled;
    // A float member added to the struct needs a table entry too, or it is neither written here
    // nor read back.
    for (const auto& [key, member] : floatMembers) j[key] = json::fromFloat(this->*member);
    return j;
}

FaceFollow FaceFollow::fromJson(const Json& j)
{
    FaceFollow f;
    f.enabled = json::toBool(json::require(j, "enabled"));
    for (const auto& [key, member] : floatMembers) f.*member = json::toFloat(json::require(j, key));
    return f;
}

} // namespace vantle
