// One "osc-apps" entry as the settings file holds it: any text splits into a name, a host
// and a port from 0 to 65535, and an entry without ':' in its name and host joins back
// into a text that splits equal.
#include "app/shell/OSCAppEntry.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const vantle::OSCAppEntry entry = vantle::OSCAppEntry::split(text);
    if (entry.port < 0 || entry.port > 65535) std::abort();
    if (entry.name.contains(u':') || entry.host.contains(u':')) std::abort();
    if (vantle::OSCAppEntry::split(entry.joined()) != entry) std::abort();
    return 0;
}
