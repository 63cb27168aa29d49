/*
 * Writes a slider scale as a JSON object, reads it back and finds the slider position of a value.
 * Both tick lists go through the same two local helpers as 32-bit floats, so neither list can
 * drift from the other in form.
 */
#include "app/model/SliderScaleProxy.h"

#include "platform/core/Json.h"

namespace vantle {

namespace {
Json floatsToJson(const QList<float>& values)
{
    Json array = Json::array();
    for (float v : values) array.push_back(json::fromFloat(v));
    return array;
}

QList<float> floatsFromJson(const Json& array)
{
    if (!array.is_array()) throw CodingError("expected an array of numbers");
    QList<float> values;
    values.reserve(qsizetype(array.size()));
    for (const Json& v : array) values.append(json::toFloat(v));
    return values;
}
} // namespace

qsizetype SliderScaleProxy::position(std::optional<float> value) const
{
    if (!value) return 0;
    // The match is exact, with no nearest-tick search: with ticks 1, 2 and 4, the value 2 gives
    // position 1, while 3 gives -1 and therefore position 0.
    const qsizetype index = minorTickValues.indexOf(*value);
    return index < 0 ? 0 : index;
}

Json SliderScaleProxy::toJson() const
{
    Json j = Json::object();
    j["minorTickValues"] = floatsToJson(minorTickValues);
    j["majorTickValues"] = floatsToJson(majorTickValues);
    j["isDiscrete"] = isDiscrete;
    return j;
}

SliderScaleProxy SliderScaleProxy::fromJson(const Json& j)
{
    SliderScaleProxy s;
    s.minorTickValues = floatsFromJson(json::require(j, "minorTickValues"));
    s.majorTickValues = floatsFromJson(json::require(j, "majorTickValues"));
    s.isDiscrete = json::toBool(json::require(j, "isDiscrete"));
    return s;
}

} // namespace vantle
