// How a framed connection cuts its byte stream into messages and writes them. One
// framer per connection: it keeps the state of the message being read between reads.
// Called on the connection's thread only.
#pragma once

#include "platform/net/FramedMessage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <vector>

namespace vantle {

class MessageFramer {
public:
    virtual ~MessageFramer() = default;

    // A name for log lines.
    virtual QString label() const = 0;
    // Takes the bytes that arrived (a chunk split anywhere); appends every message they
    // complete to `out`, in stream order, and keeps the rest for the next call. Returns
    // false, with `error` saying why, when the stream cannot go on (a length beyond what
    // the kind allows): the connection then closes. Messages already appended stay valid.
    virtual bool parse(QByteArrayView bytes, std::vector<FramedMessage>& out, QString& error) = 0;
    // The bytes that go before a body of `bodyLength` bytes of kind `type`.
    virtual QByteArray header(uint32_t type, uint32_t bodyLength) const = 0;
    // Whether a body of this length can be sent as this kind at all.
    virtual bool acceptsOutgoing(uint32_t type, qsizetype bodyLength) const = 0;
    // Whether a message of this kind may be left out while the peer falls behind (a
    // video frame, which a later key frame makes up for); every other kind always goes.
    virtual bool mayDrop(uint32_t type) const { (void)type; return false; }
};

} // namespace vantle
