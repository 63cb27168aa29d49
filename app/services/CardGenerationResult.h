// The web service's answer to a card-generation request: the new cards' contents, in
// the order they are to appear. One malformed element rejects the whole answer.
#pragma once

#include "app/model/GeneratedCardContent.h"
#include "platform/core/JsonFwd.h"

#include <memory>
#include <optional>
#include <vector>

namespace vantle {

struct CardGenerationResult {
    std::vector<std::shared_ptr<GeneratedCardContent>> cards;

    static std::optional<CardGenerationResult> fromJson(const Json& object);
};

} // namespace vantle
