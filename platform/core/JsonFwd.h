// The JSON value type and the coding error by name only, for headers that declare
// functions and references over JSON without touching a value. Code that builds, reads
// or holds a value includes platform/core/Json.h (the whole library and the helpers).
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <stdexcept>

namespace vantle {

using Json = nlohmann::ordered_json;

// Raised by decoders for a record that cannot be read; callers decide whether the
// enclosing record survives without it.
class CodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace vantle
