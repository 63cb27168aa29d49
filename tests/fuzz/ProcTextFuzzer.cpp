// The kernel's process and system files as the metrics sampler reads them, with any bytes
// in them: each reader gives a figure or nothing, and a figure keeps to its bounds.
#include "metrics/ProcText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    using vantle::ProcText;
    if (ProcText::taskTimes(text) && text.find(')') == std::string_view::npos) std::abort();   // fields follow the name
    (void)ProcText::hostCPULoad(text);
    if (const auto uptime = ProcText::uptime(text); uptime && !(*uptime >= 0)) std::abort();
    if (const auto footprint = ProcText::memoryFootprint(text); footprint && *footprint % 1024 != 0) std::abort();
    (void)ProcText::networkCounters(text);
    return 0;
}
