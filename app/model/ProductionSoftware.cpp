#include "app/model/ProductionSoftware.h"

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

std::optional<ProductionSoftware> productionSoftwareFromRawValue(const QString& raw)
{
    for (ProductionSoftware software : allProductionSoftware)
        if (rawValue(software) == raw) return software;
    return std::nullopt;
}

Json toJson(ProductionSoftware software) { return rawValue(software); }

ProductionSoftware productionSoftwareFromJson(const Json& json)
{
    const QString raw = json::toQString(json);
    if (auto software = productionSoftwareFromRawValue(raw)) return *software;
    throw CodingError("unknown production software \"" + raw.toStdString() + "\"");
}

} // namespace vantle
