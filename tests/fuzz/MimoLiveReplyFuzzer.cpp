// A reply body of mimoLive's remote-control interface, read as each request's reply
// would be: it gives the records or a CodingError.
#include "app/control/MimoLiveReply.h"
#include "platform/core/Json.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace {

template <typename Read>
void read(Read reader, const QByteArray& body)
{
    try {
        (void)reader(body);
    } catch (const vantle::CodingError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    read(&vantle::MimoLive::Reply::documents, body);
    read(&vantle::MimoLive::Reply::layerSets, body);
    read(&vantle::MimoLive::Reply::recalledLayerSet, body);
    return 0;
}
