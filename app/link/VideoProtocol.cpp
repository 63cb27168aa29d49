/*
 * Cuts a byte stream into typed messages and builds the headers for outgoing ones. The reading
 * state lives in the members, so a frame may arrive in any number of pieces: parse() fills the
 * header, checks the announced length, then gathers the body until it is whole. Incoming and
 * outgoing lengths are held to the same limit per kind.
 */
#include "app/link/VideoProtocol.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace vantle {

QString VideoProtocol::label() const
{
    return QStringLiteral("Draftora Camera");
}

bool VideoProtocol::parse(QByteArrayView bytes, std::vector<FramedMessage>& out, QString& error)
{
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        if (!inBody_) {
            // Resumes a header cut off by the last call. With a 5-byte body arriving as 6 and then
            // 7 bytes, the first call stores 6 header bytes and stops; the second takes 2 to
            // finish the header and 5 for the body, and gives one message.
            const qsizetype take = std::min(left, headerLength - headerFill_);
            std::memcpy(header_.data() + headerFill_, data, size_t(take));
            headerFill_ += take;
            data += take;
            left -= take;
            if (headerFill_ < headerLength) break;
            headerFill_ = 0;
            type_ = qFromLittleEndian<quint32>(header_.data());
            const quint32 length = qFromLittleEndian<quint32>(header_.data() + 4);
            const VideoMessageType kind = videoMessageType(type_);
            // Judged before a body byte is stored; messages completed earlier in this call stay in
            // `out`.
            if (qsizetype(length) > maximumBodyLength(kind)) {
                error = QStringLiteral("message of type %1 announces %2 bytes, more than the %3 it may have")
                            .arg(type_)
                            .arg(length)
                            .arg(maximumBodyLength(kind));
                return false;
            }
            bodyLength_ = qsizetype(length);
            body_ = QByteArray();
            inBody_ = true;
        }
        // An empty body completes with its header. The body grows with what has arrived, never ahead of it from the header alone.
        const qsizetype take = std::min(left, bodyLength_ - body_.size());
        body_.append(data, take);
        data += take;
        left -= take;
        if (body_.size() == bodyLength_) {
            // The raw number goes out, so an unassigned 10 stays 10 until kind() reads it as
            // `invalid`.
            out.push_back(FramedMessage{type_, std::move(body_)});
            body_ = QByteArray();
            inBody_ = false;
        }
    }
    return true;
}

QByteArray VideoProtocol::header(uint32_t type, uint32_t bodyLength) const
{
    QByteArray bytes(headerLength, Qt::Uninitialized);
    qToLittleEndian<quint32>(type, bytes.data());
    qToLittleEndian<quint32>(bodyLength, bytes.data() + 4);
    return bytes;
}

bool VideoProtocol::acceptsOutgoing(uint32_t type, qsizetype bodyLength) const
{
    return bodyLength >= 0 && bodyLength <= maximumBodyLength(videoMessageType(type));
}

bool VideoProtocol::mayDrop(uint32_t type) const
{
    return videoMessageType(type) == VideoMessageType::videoFrame;
}

QByteArray VideoProtocol::frame(VideoMessageType type, const QByteArray& body)
{
    return VideoProtocol().header(rawValue(type), quint32(body.size())) + body;
}

VideoMessageType VideoProtocol::kind(const FramedMessage& message)
{
    return videoMessageType(message.type);
}

} // namespace vantle
