// The raw-value form of a list setting: the whole array as one JSON text, so a list can
// live under one key of the defaults store like any plain value.
#pragma once

#include "platform/core/Json.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

namespace vantle {

// The compact JSON text of the array; "[]" when it cannot be encoded (for instance a
// text that is not valid UTF-8).
template <typename T>
QString arrayRawValue(const std::vector<T>& array)
{
    try {
        const Json encoded = array;
        // Strict: text that is not valid UTF-8 fails the encoding instead of being patched.
        return QString::fromStdString(encoded.dump(-1, ' ', false, Json::error_handler_t::strict));
    } catch (const std::exception&) {
        return QStringLiteral("[]");
    }
}

// Nothing unless the text is a JSON array whose every element decodes as T.
template <typename T>
std::optional<std::vector<T>> arrayFromRawValue(const QString& rawValue)
{
    try {
        const Json parsed = json::parse(rawValue.toUtf8());
        if (!parsed.is_array()) return std::nullopt;
        if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
            // A fraction is no integer, and a number outside the type's range is none of
            // its values; the decoder would cut or wrap either silently.
            for (const Json& element : parsed) {
                if (!element.is_number()) return std::nullopt;
                if (element.is_number_float()) {
                    const double number = element.get<double>();
                    if (number != std::trunc(number) || !(number >= double(std::numeric_limits<T>::min()) &&
                                                          number <= double(std::numeric_limits<T>::max())))
                        return std::nullopt;
                } else if (element.is_number_unsigned()) {
                    if (element.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<T>::max())) return std::nullopt;
                } else {
                    const std::int64_t number = element.get<std::int64_t>();
                    if (number < std::int64_t(std::numeric_limits<T>::min()) ||
                        (number > 0 && std::uint64_t(number) > std::uint64_t(std::numeric_limits<T>::max())))
                        return std::nullopt;
                }
            }
        }
        return parsed.get<std::vector<T>>();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace vantle
