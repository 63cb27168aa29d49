// A reply of the remote-production service: read as each request's reply would be, it
// gives the fields or a CodingError.
#include "app/shell/EcammResponse.h"

#include "platform/core/Json.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace {

template <typename Reply>
void read(const vantle::Json& json)
{
    try {
        (void)Reply::fromJson(json);
    } catch (const vantle::CodingError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vantle::Json json;
    try {
        json = vantle::json::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const vantle::CodingError&) {
        return 0;
    }
    read<vantle::EcammResponse::Done>(json);
    read<vantle::EcammResponse::GetInfo>(json);
    read<vantle::EcammResponse::Scene>(json);
    read<vantle::EcammResponse::GetSceneList>(json);
    return 0;
}
