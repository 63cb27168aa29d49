#include "app/model/SlideDesignColor.h"

#include "platform/core/Json.h"

#include <cmath>

namespace vantle {

namespace {
// A component that is not a number would be written as null and make the whole
// document configuration unreadable next time; zero keeps it readable.
Json component(double value) { return std::isfinite(value) ? value : 0.0; }
} // namespace

std::optional<SlideDesignColor> SlideDesignColor::fromColor(const QColor& color)
{
    if (!color.isValid()) return std::nullopt;
    const QColor rgb = color.toRgb();
    return SlideDesignColor{rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

Json SlideDesignColor::toJson() const
{
    Json json = Json::object();
    json["red"] = component(red);
    json["green"] = component(green);
    json["blue"] = component(blue);
    json["alpha"] = component(alpha);
    return json;
}

SlideDesignColor SlideDesignColor::fromJson(const Json& json)
{
    if (!json.is_object()) throw CodingError("a colour is not an object");
    return SlideDesignColor{json::toDouble(json::require(json, "red")), json::toDouble(json::require(json, "green")),
                            json::toDouble(json::require(json, "blue")), json::toDouble(json::require(json, "alpha"))};
}

} // namespace vantle
