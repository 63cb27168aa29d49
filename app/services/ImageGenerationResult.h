// The web service's answer to an image request: where to download the picture and the
// file name it suggests for it. Both are required.
#pragma once

#include "platform/core/JsonFwd.h"

#include <QString>

#include <optional>

namespace vantle {

struct ImageGenerationResult {
    QString url;
    QString filename;

    static std::optional<ImageGenerationResult> fromJson(const Json& object);
};

} // namespace vantle
