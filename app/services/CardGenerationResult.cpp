/*
 * Turns the service's JSON answer into card contents, stopping with no result at the first part of
 * the wrong shape.
 */
#include "app/services/CardGenerationResult.h"

#include "platform/core/Json.h"

namespace vantle {

std::optional<CardGenerationResult> CardGenerationResult::fromJson(const Json& object)
{
    if (!object.is_object()) return std::nullopt;
    const Json* cards = json::find(object, "cards");
    if (!cards || !cards->is_array()) return std::nullopt;
    // An empty array passes and gives a result without cards, which callers can tell from a
    // rejected answer.
    CardGenerationResult result;
    try {
        for (const Json& element : *cards) {
            if (!element.is_object()) return std::nullopt;
            result.cards.push_back(GeneratedCardContent::fromJson(element));
        }
    } catch (const std::exception&) {
        return std::nullopt;   // a missing "text" or a mistyped key
    }
    return result;
}

} // namespace vantle
