/*
 * Converts a production software choice to and from its name, in text or JSON.
 */
#include "app/model/ProductionSoftware.h"

#include "platform/core/RawValue.h"

namespace vantle {

QString rawValue(ProductionSoftware software)
{
    switch (software) {
    case ProductionSoftware::ecammLive: return QStringLiteral("ecammLive");
    case ProductionSoftware::obsStudio: return QStringLiteral("obsStudio");
    case ProductionSoftware::mimoLive: return QStringLiteral("mimoLive");
    }
    return {};
}

// Looks only through allProductionSoftware, so an enumerator missing from that list could be
// written but not read back.
std::optional<ProductionSoftware> productionSoftwareFromRawValue(const QString& raw)
{
    return caseFromRawValue(allProductionSoftware, raw);
}

Json toJson(ProductionSoftware software) { return rawValue(software); }

ProductionSoftware productionSoftwareFromJson(const Json& json)
{
    return caseFromJson(allProductionSoftware, json, "production software");
}

} // namespace vantle
