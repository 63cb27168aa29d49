// The program's end of the Stream Deck link on hostile bytes: the stream is cut into
// frames (the first byte picks the chunk size, as a socket might deliver it) and every
// frame is read as the link reads what a plug-in sends. Only a control message that
// decodes to the source-list request may ask for anything.
#include "app/control/StreamDeckClient.h"
#include "app/link/BasicControlMessage.h"
#include "app/link/VideoProtocol.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace vantle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const qsizetype chunk = qsizetype(data[0] % 16) + 1;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    VideoProtocol framer;
    std::vector<FramedMessage> messages;
    QString error;
    for (qsizetype at = 0; at < bytes.size(); at += chunk)
        if (!framer.parse(QByteArrayView(bytes.constData() + at, std::min(chunk, bytes.size() - at)), messages, error)) break;
    for (const FramedMessage& message : messages) {
        if (!std::holds_alternative<StreamDeckClient::RequestSources>(StreamDeckClient::read(message))) continue;
        const auto control = BasicControlMessage::decode<CrossDeviceCommandType>(message.body);
        if (VideoProtocol::kind(message) != VideoMessageType::control || !control ||
            control->commandAs<CrossDeviceCommandType>() != CrossDeviceCommandType::requestSourcesList)
            std::abort();
    }
    return 0;
}
