// Texts typed into the trigger editors' URL fields and entries of the OSC applications
// setting: any bytes, read as UTF-8, must give a URL or nothing and a name without a ':'.
#include "app/editor/inspector/TriggerFieldText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto url = vantle::TriggerFieldText::url(text); url && !url->isValid()) std::abort();
    if (vantle::TriggerFieldText::oscApplicationName(text).contains(QLatin1Char(':'))) std::abort();
    return 0;
}
