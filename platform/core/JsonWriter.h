// Compact JSON text written straight from a value, byte for byte what the general
// library writes for it (same key order, number forms and escapes, non-ASCII kept as
// UTF-8), in a fraction of the time: documents are written on every save.
#pragma once

#include "platform/core/JsonFwd.h"

#include <string>

namespace vantle {

class JsonWriter {
public:
    // Appends the text of `value` to `out`. Returns false for a value it leaves to the
    // general writer (a text that is not UTF-8, which that writer repairs, or binary data);
    // `out` then holds a partial text.
    static bool write(const Json& value, std::string& out);
};

} // namespace vantle
