// A request to generate cards: how many, after which card they go, and the client of the
// current attempt (each attempt installs a new one). Main thread.
#pragma once

#include "app/services/OpenAIClient.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <memory>
#include <optional>

namespace vantle {

class CardTextGeneration : public ObservableObject {
    Q_OBJECT
public:
    explicit CardTextGeneration(double cardsWanted = 0, std::optional<int> startIndex = std::nullopt);

    Published<double> cardsWanted{this, 0};   // a whole number of cards
    Published<std::optional<int>> startIndex{this};
    Published<std::shared_ptr<OpenAIClient>> openApiClient{this};

    // A new attempt: installs a new client, without an error.
    void restart();
};

} // namespace vantle
