/*
 * Translates origins to and from their stored strings through one table, which both directions
 * share. The enum's numeric value is the index into it, so table and enum must keep the same
 * order.
 */
#include "app/model/ControlValueOrigin.h"

#include "platform/core/Json.h"

#include <array>

namespace vantle {

namespace {
// In declaration order of the cases.
constexpr std::array<const char*, 12> rawValues{
    "default",    "device",  "watch",           "slider",           "preset",          "pinch",
    "pellory-tv", "current", "draftora-camera", "tarquelle-studio", "vantle-settings", "vantle-card"};
} // namespace

// For example, pelloryTV is case 6 and gives entry 6, "pellory-tv".
QString rawValue(ControlValueOrigin origin) { return QString::fromLatin1(rawValues[size_t(origin)]); }

std::optional<ControlValueOrigin> controlValueOriginFromRawValue(const QString& raw)
{
    // The comparison is exact, including case: "Watch" matches nothing, while "watch" is found at
    // index 2 and becomes that case.
    for (size_t i = 0; i < rawValues.size(); ++i)
        if (raw == QLatin1String(rawValues[i])) return ControlValueOrigin(i);
    return std::nullopt;
}

Json toJson(ControlValueOrigin origin) { return rawValue(origin); }

ControlValueOrigin controlValueOriginFromJson(const Json& j)
{
    const QString raw = json::toQString(j);
    if (auto origin = controlValueOriginFromRawValue(raw)) return *origin;
    throw CodingError("unknown control value origin \"" + raw.toStdString() + "\"");
}

} // namespace vantle
