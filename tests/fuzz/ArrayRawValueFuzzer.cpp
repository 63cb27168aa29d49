// The JSON text form of list settings, read from the user-defaults file: any text either
// gives nothing or a whole list, and a list that reads writes a text that reads back equal.
#include "app/shell/ArrayRawValue.h"
#include "app/shell/StringListRawValue.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto list = vantle::stringListFromRawValue(text))
        if (vantle::stringListFromRawValue(vantle::rawValue(*list)) != list) std::abort();
    if (const auto numbers = vantle::arrayFromRawValue<int>(text))
        if (vantle::arrayFromRawValue<int>(vantle::arrayRawValue(*numbers)) != numbers) std::abort();
    return 0;
}
