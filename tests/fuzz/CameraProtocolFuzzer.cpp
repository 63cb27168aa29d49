// A packet from the camera socket, read as either end reads it: the header, the record
// its type names, and the JSON texts with the fields the application and the helper take
// from them. The peer is ours, but a broken or hostile one must not bring either down.
#include "camera-extension/protocol/CameraProtocol.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using nlohmann::ordered_json;

// The members the application's sink takes from the helper's texts, read as it reads
// them: through memberOr, since a member of another type must cost only that field.
void readTextPayload(std::string_view text)
{
    using vantle::camera::memberOr;
    const ordered_json json = ordered_json::parse(text, nullptr, false);
    if (!json.is_object()) return;
    (void)memberOr(json, "name", std::string());
    (void)memberOr(json, "deviceID", std::string());
    if (auto node = json.find("node"); node != json.end() && node->is_object()) {
        (void)memberOr(*node, "name", std::string());
        (void)memberOr(*node, "id", 0u);
        (void)memberOr(*node, "serial", std::uint64_t(0));
    }
    for (const char* list : {"streams", "readers"})
        if (auto items = json.find(list); items != json.end() && items->is_array())
            for (const auto& item : *items) {
                (void)memberOr(item, "id", 0u);
                (void)memberOr(item, "pid", 0);
                (void)memberOr(item, "name", std::string());
            }
    if (auto pids = json.find(std::string(vantle::camera::kPids)); pids != json.end() && pids->is_string())
        (void)vantle::camera::decodeProcessIds(pids->get<std::string>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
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
    case MessageType::SetProperties:
    case MessageType::Device:
    case MessageType::Properties: readTextPayload(message->textPayload()); break;
    }
    // What decodes encodes back to the same packet.
    const auto again = encode(*message);
    if (again.size() != size || std::memcmp(again.data(), data, size) != 0) __builtin_trap();
    return 0;
}
