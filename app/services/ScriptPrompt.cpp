/*
 * Converts the script form's fields to a JSON object and back. Both directions spell out the same
 * four keys, so a renamed key must change in both methods.
 */
#include "app/services/ScriptPrompt.h"

#include "platform/core/Json.h"

namespace vantle {

Json ScriptPrompt::toJson() const
{
    Json object = json::reservedObject(4);
    json::append(object, "audience", json::toStd(audience));
    json::append(object, "brief", json::toStd(brief));
    json::append(object, "outcome", json::toStd(outcome));
    json::append(object, "cardsWanted", cardsWanted);
    return object;
}

std::optional<ScriptPrompt> ScriptPrompt::fromJson(const Json& object)
{
    // A missing key or wrong type surfaces as an exception, and the catch turns it into none, so
    // callers never receive a half-filled prompt.
    try {
        if (!object.is_object()) return std::nullopt;
        ScriptPrompt prompt;
        prompt.audience = json::toQString(json::require(object, "audience"));
        prompt.brief = json::toQString(json::require(object, "brief"));
        prompt.outcome = json::toQString(json::require(object, "outcome"));
        prompt.cardsWanted = json::toInt(json::require(object, "cardsWanted"));
        return prompt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace vantle
