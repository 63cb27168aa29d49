/*
 * Translates grid modes to and from their stored strings by position in one table, with a linear
 * search for the way back.
 */
#include "app/model/GridMode.h"

#include "platform/core/Json.h"

#include <array>

namespace vantle {

namespace {
// The order must follow the enum: square is case 3 and finds its string at index 3.
constexpr std::array<const char*, 5> rawValues{"threeByThree", "sixByFour", "threeByThreeWithDiagonal", "square",
                                               "ovrentis"};
} // namespace

QString rawValue(GridMode mode) { return QString::fromLatin1(rawValues[size_t(mode)]); }

std::optional<GridMode> gridModeFromRawValue(const QString& raw)
{
    for (size_t i = 0; i < rawValues.size(); ++i)
        if (raw == QLatin1String(rawValues[i])) return GridMode(i);
    // No match is an empty result here; gridModeFromJson turns it into a CodingError that quotes
    // the text.
    return std::nullopt;
}

Json toJson(GridMode mode) { return rawValue(mode); }

GridMode gridModeFromJson(const Json& j)
{
    const QString raw = json::toQString(j);
    if (auto mode = gridModeFromRawValue(raw)) return *mode;
    throw CodingError("unknown grid mode \"" + raw.toStdString() + "\"");
}

} // namespace vantle
