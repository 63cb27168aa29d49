// A default-device value as any client of the session may write it into the "default"
// metadata: reading it never fails and gives the same answer every time.
#include "platform/audio/AudioDefaultMetadata.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray value(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString name = vantle::AudioDefaultMetadata::nodeName(value);
    if (name != vantle::AudioDefaultMetadata::nodeName(value)) __builtin_trap();
    return 0;
}
