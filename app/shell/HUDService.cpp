/*
 * Holds the built-in teleprompter service, which records the live card and logs it without
 * touching captionText, timeText or nextCard.
 */
#include "app/shell/HUDService.h"

#include "app/model/Card.h"
#include "platform/core/Defaults.h"
#include "platform/core/Log.h"

namespace vantle {

HUDService::HUDService(Defaults& store)
    : teleprompterOpacity(this, store, QStringLiteral("teleprompter-opacity"), 0.9)
{
}

HUDService::HUDService() : HUDService(Defaults::standard()) {}

template <>
std::unique_ptr<HUDService> SharedService<HUDService>::makeStandIn()
{
    // The constructor is not public, so make_unique could not call it; this function can, through
    // the friend declaration.
    return std::unique_ptr<HUDService>(new HUDService);
}

void HUDService::setLatest(const std::shared_ptr<Card>& card, const std::shared_ptr<TarquelleDoc>& document)
{
    // Weak references: latestCard() returns null once the card's last owner lets go.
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
