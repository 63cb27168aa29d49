#include "app/shell/HUDService.h"

#include "app/model/Card.h"
#include "app/shell/ServiceSlot.h"
#include "platform/core/Defaults.h"
#include "platform/core/Log.h"

namespace vantle {

namespace {

ServiceSlot<HUDService>& slot()
{
    static ServiceSlot<HUDService> instance;
    return instance;
}

} // namespace

HUDService::HUDService(Defaults& store)
    : teleprompterOpacity(this, store, QStringLiteral("teleprompter-opacity"), 0.9)
{
}

HUDService::HUDService() : HUDService(Defaults::standard()) {}

HUDService& HUDService::shared()
{
    static auto* instance = new HUDService;
    return slot().get(*instance);
}

void HUDService::install(HUDService* service) { slot().install(service); }

void HUDService::setLatest(const std::shared_ptr<Card>& card, const std::shared_ptr<TarquelleDoc>& document)
{
    latestCard_ = card;
    latestDocument_ = document;
}

void HUDService::follow(const std::shared_ptr<Card>& card, const std::shared_ptr<TarquelleDoc>& document)
{
    setLatest(card, document);
    logLine(QStringLiteral("HUDService (not running): follow card ") +
            (card ? card->id().toString(QUuid::WithoutBraces).toUpper() : QStringLiteral("nil")));
}

} // namespace vantle
