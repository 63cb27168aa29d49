// The readers of companion-link bodies on hostile bytes: each either refuses the body or
// reads a message that writes out and reads back the same.
#include "app/link/BasicControlMessage.h"
#include "app/link/CameraPreset.h"
#include "app/link/ClockMessage.h"
#include "app/link/RunningApplication.h"
#include "app/link/VideoStreamMessage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace vantle;

namespace {

// Checks one body as a message of command type C. Messages are compared, not bytes, so a body that
// encodes differently from how it arrived still passes if it decodes to an equal message.
template <typename C>
void controlRoundTrip(const QByteArray& body)
{
    const auto message = BasicControlMessage::decode<C>(body);
    if (!message) return;
    const auto again = BasicControlMessage::decode<C>(message->encode());
    // An encoding the reader refuses fails too, and testing that first keeps the comparison from
    // dereferencing an empty result.
    if (!again || !(*again == *message)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    // No byte is set aside to pick a reader: each gets the whole input, an empty one included.
    controlRoundTrip<CrossDeviceCommandType>(body);
    controlRoundTrip<DraftoraControlMessage>(body);
    controlRoundTrip<VeskoControlMessage>(body);

    // The decode results themselves are compared: clock holds a value here, so an empty second
    // result is unequal and aborts without its own test.
    if (const auto clock = ClockMessage::decode(body); clock && !(ClockMessage::decode(clock->encode()) == clock))
        std::abort();
    if (const auto app = RunningApplication::decode(body); app && RunningApplication::decode(app->encode()) != app)
        std::abort();
    if (const auto stream = decodeVideoStreamMessage(body); stream && decodeVideoStreamMessage(encodeVideoStreamMessage(*stream)) != stream)
        std::abort();
    if (const auto preset = CameraPreset::decode(body)) {
        const auto again = CameraPreset::decode(preset->encode());
        if (!again || !(*again == *preset)) std::abort();
    }
    return 0;
}
