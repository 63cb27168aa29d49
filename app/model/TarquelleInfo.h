// The small record of what a script is: a description and, for scripts made from a
// content pack, the pack's source path.
#pragma once

#include "platform/core/JsonFwd.h"

#include <QString>

#include <optional>

namespace vantle {

struct TarquelleInfo {
    QString description;
    std::optional<QString> packSourcePath;

    // What a script made without info holds.
    static TarquelleInfo unused();

    friend bool operator==(const TarquelleInfo&, const TarquelleInfo&) = default;

    Json toJson() const;
    // "description" is required; "packSourcePath" may be missing or null, nothing else.
    static TarquelleInfo fromJson(const Json& json);   // throws CodingError
};

} // namespace vantle
