/*
 * Stores a control value as an object with "value" and "origin", and reads it back in two
 * attempts, the 32-bit float form first.
 */
#include "app/model/ControlValue.h"

#include "platform/core/Json.h"

namespace vantle {

template <typename T>
Json ControlValue<T>::toJson() const
{
    Json j = Json::object();
    j["value"] = SliderValueType<T>::toJson(value);
    j["origin"] = vantle::toJson(origin);
    return j;
}

template <typename T>
ControlValue<T> ControlValue<T>::fromJson(const Json& j)
{
    const Json& v = json::require(j, "value");
    ControlValue result;
    try {
        result.value = SliderValueType<T>::fromFloat(SliderValueType<float>::fromJson(v));
    } catch (const CodingError&) {
        // Reached only when a CodingError ended the first attempt; any other exception passes to
        // the caller.
        result.value = SliderValueType<T>::fromJson(v);
    }
    result.origin = controlValueOriginFromJson(json::require(j, "origin"));
    return result;
}

// The templates' bodies are visible only here, so another slider type needs its line both here and
// among the header's extern declarations.
template struct ControlValue<float>;
template struct ControlValue<double>;
template struct ControlValue<MediaTime>;

} // namespace vantle
