// The helper's status lines: plain text on standard output, flushed at once so they
// interleave sensibly with the application's own lines when both share a terminal.
#pragma once

#include <cstdio>
#include <string>

namespace vantle {

inline void cameraLog(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace vantle
