// A packet from the camera socket, read as either end reads it: the header, the record
// its type names, and the JSON texts through the readers the application's sink and the
// helper use. The peer is ours, but a broken or hostile one must not bring either down.
#include "app/output/VirtualCameraNotice.h"
#include "camera-extension/PropertyWrite.h"
#include "camera-extension/protocol/CameraProtocol.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vantle;
    using namespace vantle::camera;
    std::string error;
    const auto message = decode(data, size, &error);
    // The pids text also arrives alone, as a property's value.
    (void)decodeProcessIds(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!message) return 0;
    switch (message->type) {
    case MessageType::AddBuffer: (void)message->as<BufferDescription>(); break;
    case MessageType::RemoveBuffer: (void)message->as<BufferId>(); break;
    case MessageType::StartSink:
    case MessageType::StopSink:
    case MessageType::SinkState: (void)message->as<SinkCommand>(); break;
    case MessageType::Frame: (void)message->as<FrameAnnouncement>(); break;
    case MessageType::ReleaseBuffer: (void)message->as<BufferRelease>(); break;
    case MessageType::SetProperties: {
        // The helper restarts its streams at the rate written: never one it cannot pace.
        const PropertyWrite written = PropertyWrite::read(message->textPayload());
        if (written.fps && (*written.fps < 1 || *written.fps > 120)) __builtin_trap();
        break;
    }
    case MessageType::Device: (void)VirtualCameraNotice::readDevice(message->textPayload()); break;
    case MessageType::Properties:
        if (const auto notice = VirtualCameraNotice::readProperties(message->textPayload())) {
            // The camera's client list reads the pids text of the notice the sink kept.
            if (auto pids = notice->values.find(std::string(kPids)); pids != notice->values.end() && pids->is_string())
                (void)decodeProcessIds(pids->get<std::string>());
        }
        break;
    }
    // What decodes encodes back to the same packet.
    const auto again = encode(*message);
    if (again.size() != size || std::memcmp(again.data(), data, size) != 0) __builtin_trap();
    return 0;
}
