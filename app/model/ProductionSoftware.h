// The outside production software a script's scene links are meant for. Stored as its
// raw value; an unknown text does not decode.
#pragma once

#include "platform/core/JsonFwd.h"

#include <QString>

#include <array>
#include <optional>

namespace vantle {

enum class ProductionSoftware { ecammLive, obsStudio, mimoLive };

// Declaration order.
inline constexpr std::array<ProductionSoftware, 3> allProductionSoftware{
    ProductionSoftware::ecammLive, ProductionSoftware::obsStudio, ProductionSoftware::mimoLive};

// Also the value's identity.
QString rawValue(ProductionSoftware software);
// Exactly one of the three raw values, case-sensitive.
std::optional<ProductionSoftware> productionSoftwareFromRawValue(const QString& raw);

Json toJson(ProductionSoftware software);
ProductionSoftware productionSoftwareFromJson(const Json& json);   // throws CodingError

} // namespace vantle
