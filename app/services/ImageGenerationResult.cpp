/*
 * Reads the two strings from the JSON answer; an exception while reading either one becomes an
 * empty result instead of reaching the caller.
 */
#include "app/services/ImageGenerationResult.h"

#include "platform/core/Json.h"

namespace vantle {

std::optional<ImageGenerationResult> ImageGenerationResult::fromJson(const Json& object)
{
    try {
        if (!object.is_object()) return std::nullopt;
        return ImageGenerationResult{json::toQString(json::require(object, "url")), json::toQString(json::require(object, "filename"))};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace vantle
