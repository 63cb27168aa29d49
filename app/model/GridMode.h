// The grid overlays of the webcam app; raw strings equal the case names.
#pragma once

#include "platform/core/JsonFwd.h"

#include <QString>

#include <optional>

namespace vantle {

enum class GridMode { threeByThree, sixByFour, threeByThreeWithDiagonal, square, ovrentis };

QString rawValue(GridMode mode);
std::optional<GridMode> gridModeFromRawValue(const QString& raw);
Json toJson(GridMode mode);
// Throws CodingError for anything but one of the five raw strings.
GridMode gridModeFromJson(const Json& json);

} // namespace vantle
