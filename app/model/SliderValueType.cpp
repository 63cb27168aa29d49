/*
 * Gives each slider value type its JSON form, leaving times to `MediaTime` itself.
 */
#include "app/model/SliderValueType.h"

#include "platform/core/Json.h"

#include <cfloat>
#include <cmath>

namespace vantle {

Json SliderValueType<float>::toJson(float v) { return json::fromFloat(v); }

float SliderValueType<float>::fromJson(const Json& j)
{
    const double d = json::toDouble(j);
    // The range is tested before the cast, because converting a double beyond the float range is
    // undefined. So 1e39 fails, while 0.1 passes and is rounded.
    if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX)) throw CodingError("number does not fit a 32-bit float");
    return float(d);
}

Json SliderValueType<double>::toJson(double v) { return v; }

double SliderValueType<double>::fromJson(const Json& j) { return json::toDouble(j); }

Json SliderValueType<MediaTime>::toJson(const MediaTime& v) { return v.toJson(); }

MediaTime SliderValueType<MediaTime>::fromJson(const Json& j) { return MediaTime::fromJson(j); }

} // namespace vantle
