/*
 * Takes the first title that applies: a shared source name wins over a slide's movie, and a card
 * with neither gives nullopt.
 */
#include "app/shell/CardSharedContentTitle.h"

#include "app/model/Card.h"
#include "app/model/Slide.h"

namespace vantle {

std::optional<QString> CardSharedContentTitle::sharedContentTitle(const Card& card)
{
    if (card.sharedSourceName.get()) return card.sharedSourceName.get();
    if (const auto& slide = card.slide.get(); slide && slide->mediaItem.get()) return QStringLiteral("Video");
    return std::nullopt;
}

} // namespace vantle
