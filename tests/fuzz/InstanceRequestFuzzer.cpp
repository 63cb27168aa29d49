// What a later start sends the running instance over its local socket, read as the
// instance reads it: the length header, then the body it announces. Anyone of the user's
// programs can connect, so whatever the bytes, reading ends in a request or in none; and
// a request that was read is sent on again unchanged.
#include "app/shell/InstanceRequest.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void readBody(const QByteArray& body)
{
    using vantle::InstanceRequest;
    const auto request = InstanceRequest::decode(body);
    if (!request) return;
    const QByteArray frame = request->frame();
    if (InstanceRequest::bodyLength(frame) != quint32(frame.size() - InstanceRequest::headerSize)) std::abort();
    if (InstanceRequest::decode(frame.mid(InstanceRequest::headerSize)) != request) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using vantle::InstanceRequest;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The stream as it arrives ...
    if (bytes.size() >= InstanceRequest::headerSize) {
        const quint32 length = InstanceRequest::bodyLength(bytes);
        if (length <= quint32(InstanceRequest::maximumSize) && bytes.size() - InstanceRequest::headerSize >= qsizetype(length))
            readBody(bytes.mid(InstanceRequest::headerSize, length));
    }
    // ... and the bytes as a body, which a mutated header would rarely reach.
    readBody(bytes);
    return 0;
}
