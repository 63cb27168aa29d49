// Clap-test movies as the delay calibration analyses them (a recording copied back from
// the recording service): the bytes become a file in memory, read for the loudness of
// each video frame.
#include "app/shell/DelayAnalysis.h"
#include "platform/core/Log.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        vantle::setLogSink([](const QString&) {});
        return true;
    }();
    (void)quiet;
    const int fd = memfd_create("vantle-delay-fuzz", 0);
    if (fd < 0) return 0;
    if (size == 0 || write(fd, data, size) == ssize_t(size)) {
        const auto frames = vantle::DelayAnalysis::frames("/proc/self/fd/" + std::to_string(fd), 30);
        if (frames)
            for (const auto& frame : *frames)
                if (!(frame.energy >= 0 && frame.energy <= 1)) __builtin_trap();
    }
    close(fd);
    return 0;
}
