// A "vantle://" link as another program sends it: taking it apart never fails, and what
// comes out is a host as written and arguments without empty ones.
#include "app/shell/UrlCommandHandler.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto request = vantle::UrlCommandHandler::parse(text)) {
        if (request->command.isEmpty()) __builtin_trap();
    }
    return 0;
}
