// How each kind of web-service answer is read from the answer's JSON: a top-level JSON
// string for the script and the summary, the records for the rest. None when the
// answer does not have the expected shape.
#pragma once

#include "app/services/CardGenerationResult.h"
#include "app/services/ImageGenerationResult.h"
#include "app/services/VantlePack.h"
#include "platform/core/Json.h"

#include <QString>

#include <optional>
#include <vector>

namespace vantle {

template <typename T>
struct StudioWebsiteAnswer;

template <>
struct StudioWebsiteAnswer<QString> {
    static std::optional<QString> decode(const Json& answer)
    {
        if (!answer.is_string()) return std::nullopt;
        return json::toQString(answer);
    }
};

template <>
struct StudioWebsiteAnswer<CardGenerationResult> {
    static std::optional<CardGenerationResult> decode(const Json& answer) { return CardGenerationResult::fromJson(answer); }
};

template <>
struct StudioWebsiteAnswer<ImageGenerationResult> {
    static std::optional<ImageGenerationResult> decode(const Json& answer) { return ImageGenerationResult::fromJson(answer); }
};

template <>
struct StudioWebsiteAnswer<VantlePack> {
    static std::optional<VantlePack> decode(const Json& answer) { return VantlePack::fromJson(answer); }
};

template <>
struct StudioWebsiteAnswer<std::vector<VantlePack>> {
    static std::optional<std::vector<VantlePack>> decode(const Json& answer) { return VantlePack::listFromJson(answer); }
};

} // namespace vantle
