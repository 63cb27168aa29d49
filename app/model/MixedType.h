// One argument of an OSC message as stored: a text or a signed 64-bit integer.
#pragma once

#include "platform/core/JsonFwd.h"

#include <QString>

#include <optional>
#include <variant>

namespace vantle {

class MixedType {
public:
    static MixedType fromString(QString text) { return MixedType(std::move(text)); }
    static MixedType fromInt(qint64 number) { return MixedType(number); }

    bool isString() const { return std::holds_alternative<QString>(value_); }
    bool isInt() const { return std::holds_alternative<qint64>(value_); }
    // Only meaningful for the case held; the other gives an empty text or 0.
    QString string() const;
    qint64 integer() const;

    // The value as a trigger title shows it: a text as itself, an integer in decimal.
    QString text() const;

    // The keyed form of the value on its own: {"string":{"_0":"a"}} or {"int":{"_0":2}}.
    // An OSC trigger stores its values through `MixedArray` instead.
    Json toJson() const;
    static MixedType fromJson(const Json& json);

    // A bare JSON string or integer (an element of a stored values list); anything else,
    // including an integer beyond 64 bits or a number with a fraction, gives nothing.
    static std::optional<MixedType> fromElement(const Json& element);

    friend bool operator==(const MixedType&, const MixedType&) = default;

private:
    explicit MixedType(QString text) : value_(std::move(text)) {}
    explicit MixedType(qint64 number) : value_(number) {}

    std::variant<QString, qint64> value_;
};

} // namespace vantle
