#include "platform/core/FreshId.h"

#include <QRandomGenerator>

namespace vantle {

QUuid freshId()
{
    thread_local QRandomGenerator generator = QRandomGenerator::securelySeeded();
    quint32 words[4];
    generator.fillRange(words);
    const auto byte = [&](int i) { return uchar(words[2 + i / 4] >> (8 * (i % 4))); };
    // The version (4, random) and variant (RFC 4122) bits, as QUuid::createUuid sets them.
    return QUuid(words[0], ushort(words[1]), ushort((words[1] >> 16 & 0x0FFF) | 0x4000), uchar((byte(0) & 0x3F) | 0x80),
                 byte(1), byte(2), byte(3), byte(4), byte(5), byte(6), byte(7));
}

} // namespace vantle
