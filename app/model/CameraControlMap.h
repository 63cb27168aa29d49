// A map keyed by `CameraControl` (a camera preset's values, say). The keyed JSON form
// of such a map is one flat array alternating a control's raw string and its value:
// ["zoom", v1, "exposure", v2, ...].
#pragma once

#include "app/model/CameraControl.h"
#include "platform/core/Json.h"

#include <map>

namespace vantle {

// Iterates in the controls' declaration order, so the written array is stable.
template <typename V>
using CameraControlMap = std::map<CameraControl, V>;

template <typename V, typename Encode>
Json cameraControlMapToJson(const CameraControlMap<V>& map, Encode encode)
{
    Json array = Json::array();
    for (const auto& [control, value] : map) {
        array.push_back(toJson(control));
        array.push_back(encode(value));
    }
    return array;
}

// Throws CodingError for a non-array, an odd length or an unknown control; a control
// given twice keeps its later value.
template <typename V, typename Decode>
CameraControlMap<V> cameraControlMapFromJson(const Json& json, Decode decode)
{
    if (!json.is_array()) throw CodingError("expected an array alternating controls and values");
    if (json.size() % 2 != 0) throw CodingError("a control map needs a value after every control");
    CameraControlMap<V> map;
    for (size_t i = 0; i < json.size(); i += 2) map.insert_or_assign(cameraControlFromJson(json[i]), decode(json[i + 1]));
    return map;
}

} // namespace vantle
