// An installed application's desktop entry, as any package may write it: any bytes give
// a value or nothing, a value is never empty nor padded, and it holds no line break.
#include "app/shell/DesktopEntry.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray contents(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const char* key : {"Icon", "StartupWMClass", "Name"}) {
        const std::optional<QString> value = vantle::DesktopEntry::mainGroupValue(contents, QString::fromLatin1(key));
        if (!value) continue;
        if (value->isEmpty() || *value != value->trimmed() || value->contains(u'\n')) std::abort();
    }
    return 0;
}
