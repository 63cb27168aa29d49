/*
 * Holds either a text or an integer and converts it to two JSON forms, keyed and bare. The keyed
 * reader uses the bare one for its payload, so both accept the same range of values.
 */
#include "app/model/MixedType.h"

#include "platform/core/Json.h"

#include <limits>

namespace vantle {

QString MixedType::string() const
{
    const QString* s = std::get_if<QString>(&value_);
    return s ? *s : QString();
}

qint64 MixedType::integer() const
{
    const qint64* n = std::get_if<qint64>(&value_);
    return n ? *n : 0;
}

QString MixedType::text() const { return isString() ? string() : QString::number(integer()); }

Json MixedType::toJson() const
{
    if (isString()) return json::enumPayload("string", string());
    return json::enumPayload("int", integer());
}

MixedType MixedType::fromJson(const Json& j)
{
    if (!j.is_object()) throw CodingError("expected an object holding one case");
    // Also rules out an empty object, for which begin() below would have no key to read.
    if (j.size() != 1) throw CodingError("Invalid number of keys found, expected one.");
    const std::string name = j.begin().key();
    const auto payload = fromElement(json::require(j.begin().value(), "_0"));
    // The case name and the payload's type must agree: {"int":{"_0":"a"}} throws.
    if (name == "string" && payload && payload->isString()) return *payload;
    if (name == "int" && payload && payload->isInt()) return *payload;
    throw CodingError("unreadable case \"" + name + "\"");
}

std::optional<MixedType> MixedType::fromElement(const Json& element)
{
    if (element.is_string()) return fromString(json::toQString(element));
    if (element.is_number_integer()) {
        // An unsigned value above 9223372036854775807 would turn negative in the conversion below,
        // so it is refused first.
        if (element.is_number_unsigned() && element.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return fromInt(element.get<qint64>());
    }
    return std::nullopt;
}

} // namespace vantle
