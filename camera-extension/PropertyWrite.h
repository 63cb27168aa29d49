// A client's property write as the helper takes it: a JSON object keyed by four-character
// code, of which only the debugging flag ('dbng') and the frame rate ('fpsi') count.
// Anything else, any other value type and a text that is no object are ignored: a write
// never reports an error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantle {

struct PropertyWrite {
    // A flag counts only as a boolean or a number that is exactly 0 or 1.
    std::optional<bool> debugging;
    // Whole frames per second, from a number within 1...120.
    std::optional<std::int32_t> fps;
    // A frame rate written as a number outside that range, as it was written; empty
    // when there was none.
    std::string refusedFps;

    static PropertyWrite read(std::string_view json);
};

} // namespace vantle
