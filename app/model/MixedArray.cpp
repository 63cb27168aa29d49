/*
 * Writes a mixed list as bare JSON strings and integers under "value", and reads it back in the
 * same order, leaving the element checks to MixedType.
 */
#include "app/model/MixedArray.h"

#include "platform/core/Json.h"

namespace vantle {

Json MixedArray::toJson() const
{
    Json values = Json::array();
    for (const MixedType& element : array) {
        if (element.isString())
            values.push_back(element.string());
        else
            values.push_back(element.integer());
    }
    Json j = Json::object();
    j["value"] = std::move(values);
    return j;
}

MixedArray MixedArray::fromJson(const Json& j)
{
    const Json& values = json::require(j, "value");
    if (!values.is_array()) throw CodingError("expected an array of values");
    MixedArray result;
    for (const Json& element : values) {
        auto value = MixedType::fromElement(element);
        // One bad element rejects the whole list: [1, true] throws instead of giving [1].
        if (!value) throw CodingError("Invalid type");
        result.array.append(std::move(*value));
    }
    return result;
}

} // namespace vantle
