// An update feed as downloaded: it gives the releases it lists or none, never a crash.
#include "app/shell/Appcast.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)vantle::Appcast::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
