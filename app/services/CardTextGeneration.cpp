#include "app/services/CardTextGeneration.h"

namespace vantle {

CardTextGeneration::CardTextGeneration(double wanted, std::optional<int> index)
{
    cardsWanted.setSilently(wanted);
    startIndex.setSilently(index);
}

void CardTextGeneration::restart() { openApiClient.set(std::make_shared<OpenAIClient>()); }

} // namespace vantle
