// Card records as they arrive on the clipboard or in a drag from any application:
// whatever the bytes, reading ends in records (which then give their JSON and plain text
// back) or in a message, never in a crash.
#include "app/model/Card.h"
#include "app/model/CardCopies.h"
#include "app/model/CardPasteboard.h"
#include "platform/core/Json.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const vantle::CardPasteboard::Records read = vantle::CardPasteboard::read(bytes);
    if (!read.records) return 0;
    try {
        (void)vantle::json::dump(vantle::CardCopy::toJson(*read.records));
    } catch (const std::exception&) {
    }
    vantle::CardCopies copies(*read.records);
    (void)copies.plainText();
    return 0;
}
