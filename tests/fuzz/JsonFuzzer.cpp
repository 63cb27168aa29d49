// The JSON reader under every document, setting and reply: any bytes either parse or
// throw CodingError, and what parses writes out again.
#include "platform/core/Json.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const vantle::Json value = vantle::json::parse(bytes);
        (void)vantle::json::dump(value);
    } catch (const vantle::CodingError&) {
    }
    return 0;
}
