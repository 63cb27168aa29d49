// The framer of every companion-link and Stream Deck connection: an 8-byte header (the
// kind, then the body length, each an unsigned 32-bit little-endian number) and the body,
// frames back to back with nothing between them. One instance per connection holds the
// frame being read; bodies come out whole, one message per frame.
#pragma once

#include "app/link/VideoMessageType.h"
#include "platform/net/MessageFramer.h"

#include <QByteArray>

#include <array>

namespace vantle {

class VideoProtocol final : public MessageFramer {
public:
    static constexpr qsizetype headerLength = 8;

    QString label() const override;   // "Draftora Camera"
    bool parse(QByteArrayView bytes, std::vector<FramedMessage>& out, QString& error) override;
    QByteArray header(uint32_t type, uint32_t bodyLength) const override;
    bool acceptsOutgoing(uint32_t type, qsizetype bodyLength) const override;
    bool mayDrop(uint32_t type) const override;   // video frames only

    // The whole frame of one message: header, then body.
    static QByteArray frame(VideoMessageType type, const QByteArray& body);
    // The kind of a message the framer delivered (`invalid` for unassigned numbers).
    static VideoMessageType kind(const FramedMessage& message);

private:
    std::array<char, headerLength> header_{};
    qsizetype headerFill_ = 0;
    bool inBody_ = false;
    uint32_t type_ = 0;
    qsizetype bodyLength_ = 0;
    QByteArray body_;
};

} // namespace vantle
