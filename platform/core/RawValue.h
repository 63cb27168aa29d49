// Enumerations stored as their raw text: one lookup over the list of all cases, so each
// enumeration only says how a case is spelled (its `rawValue` overload).
#pragma once

#include "platform/core/Json.h"

#include <QString>

#include <optional>
#include <string>

namespace vantle {

// The case whose rawValue is `raw`, or nothing. `cases` lists every case.
template <typename Cases>
auto caseFromRawValue(const Cases& cases, const QString& raw) -> std::optional<std::decay_t<decltype(*std::begin(cases))>>
{
    for (const auto& c : cases)
        if (rawValue(c) == raw) return c;
    return std::nullopt;
}

// Reads a case stored as its raw text; throws CodingError saying `what` was unknown.
template <typename Cases>
auto caseFromJson(const Cases& cases, const Json& json, const char* what) -> std::decay_t<decltype(*std::begin(cases))>
{
    const QString raw = json::toQString(json);
    if (auto c = caseFromRawValue(cases, raw)) return *c;
    throw CodingError(std::string("unknown ") + what + " \"" + raw.toStdString() + "\"");
}

} // namespace vantle
