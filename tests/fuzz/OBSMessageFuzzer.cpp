// One text frame from the OBS WebSocket server, read as the OBS client reads it: it
// gives a message to act on or nothing, and an answer to a Hello can always be made.
#include "app/control/OBSMessage.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto message = vantle::OBSMessage::decode(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!message) return 0;
    if (const auto* hello = std::get_if<vantle::OBSMessage::Hello>(&*message))
        (void)vantle::OBSMessage::identify(vantle::OBSMessage::authentication(QString(), hello->authentication));
    if (const auto* response = std::get_if<vantle::OBSMessage::RequestResponse>(&*message); response && response->scenes)
        (void)vantle::OBSScene::sortedByIndex(*response->scenes);
    return 0;
}
