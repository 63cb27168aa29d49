/*
 * Converts a colour to and from its stored JSON. Writing passes each channel through tidy, reading
 * passes each one through component, and both directions end in the same CodingError when the
 * input cannot be used.
 */
#include "app/shell/CodableColor.h"

#include "platform/core/Json.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vantle {

namespace {
[[noreturn]] void invalid() { throw CodingError("Invalid color"); }

float component(const Json& object, const char* key, std::optional<float> fallback = std::nullopt)
{
    // The fallback covers an absent key only; a value that is found but is not a number fails even
    // for alpha.
    const Json* v = json::find(object, key);
    if (!v) {
        if (fallback) return *fallback;
        invalid();
    }
    if (!v->is_number()) invalid();
    return std::clamp(json::toFloat(*v), 0.0f, 1.0f);
}

// A channel is held in 16 bits, so 0.5 comes back as 0.50000763; write the shortest
// decimal that reads back to the same channel instead.
Json tidy(float component)
{
    const auto channel = [](float f) { return QColor::fromRgbF(f, 0.0f, 0.0f).rgba64().red(); };
    const auto target = channel(component);
    // 141/255 is 0.552941…: 0.5529 lands on another channel value, 0.55294 on the same one, so
    // 0.55294 is written. Five decimals step by 0.00001, finer than a channel step of 1/65535.
    for (double scale = 10; scale <= 1e5; scale *= 10) {
        const double candidate = std::round(component * scale) / scale;
        if (channel(float(candidate)) == target) return candidate;
    }
    return json::fromFloat(component);
}
} // namespace

Json CodableColor::toJson() const
{
    if (!wrappedValue.isValid()) invalid();
    const QColor rgb = wrappedValue.toRgb();
    Json j = Json::object();
    j["red"] = tidy(rgb.redF());
    j["green"] = tidy(rgb.greenF());
    j["blue"] = tidy(rgb.blueF());
    j["alpha"] = tidy(rgb.alphaF());
    return j;
}

CodableColor CodableColor::fromJson(const Json& j)
{
    if (j.is_object()) {
        return QColor::fromRgbF(component(j, "red"), component(j, "green"), component(j, "blue"),
                                component(j, "alpha", 1.0f));
    }
    if (j.is_string()) {
        const QColor color = QColor::fromString(json::toQString(j));
        if (color.isValid()) return color;
    }
    invalid();
}

} // namespace vantle
