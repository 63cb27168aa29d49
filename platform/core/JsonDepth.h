// How deep a JSON tree may nest. A document is a few levels deep and every walk of a
// tree recurses, so a deeper text is refused as malformed rather than let run the stack
// out; the parser and each recursive walk check it.
#pragma once

#include <cstddef>

namespace vantle::json {

inline constexpr std::size_t maximumDepth = 512;

// For recursive walks of a tree: throws CodingError once `depth` (1 for the root's
// members) passes maximumDepth.
void checkDepth(std::size_t depth);

} // namespace vantle::json
