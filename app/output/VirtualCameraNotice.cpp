/*
 * Parses the camera helper's two JSON texts into plain structs that VirtualCameraSink stores and
 * acts on. Both readers give nothing when the text is not a JSON object. Past that check a missing
 * member costs only its own field, and list entries that are not objects are skipped. No state is
 * kept between calls.
 */
#include "app/output/VirtualCameraNotice.h"

#include "camera-extension/protocol/CameraProtocol.h"

namespace vantle {

namespace {

// The length is passed along, so the text does not end at an embedded null character.
QString text(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

} // namespace

std::optional<VirtualCameraNotice::Device> VirtualCameraNotice::readDevice(std::string_view json)
{
    // With exceptions turned off, malformed text yields a discarded value, which the object test
    // below turns away.
    const Json description = Json::parse(json, nullptr, false);
    if (!description.is_object()) return std::nullopt;
    Device device;
    device.name = text(camera::memberOr(description, "name", std::string()));
    device.model = text(camera::memberOr(description, "model", std::string()));
    device.uniqueID = text(camera::memberOr(description, "deviceID", std::string()));
    if (auto node = description.find("node"); node != description.end() && node->is_object()) {
        device.nodeName = text(camera::memberOr(*node, "name", std::string()));
        device.nodeId = camera::memberOr(*node, "id", 0u);
        device.nodeSerial = camera::memberOr(*node, "serial", std::uint64_t(0));
    }
    // Order and count matter: the sink takes the second stream as its own only when the list holds
    // exactly two.
    if (auto streams = description.find("streams"); streams != description.end() && streams->is_array())
        for (const auto& s : *streams)
            if (s.is_object()) device.streams.push_back({camera::memberOr(s, "id", 0u), text(camera::memberOr(s, "name", std::string()))});
    return device;
}

std::optional<VirtualCameraNotice::Properties> VirtualCameraNotice::readProperties(std::string_view json)
{
    Properties notice{Json::parse(json, nullptr, false), {}, std::nullopt};
    if (!notice.values.is_object()) return std::nullopt;
    if (auto list = notice.values.find("readers"); list != notice.values.end() && list->is_array())
        for (const auto& r : *list)
            if (r.is_object()) notice.readers.push_back({camera::memberOr(r, "pid", 0), text(camera::memberOr(r, "name", std::string()))});
    // An absent or non-integer count stays unset, and the sink then keeps its previous number. A
    // given 0 does replace it.
    if (auto stco = notice.values.find("stco"); stco != notice.values.end() && stco->is_number_integer())
        notice.activeStreams = int(stco->get<std::int64_t>());
    return notice;
}

} // namespace vantle
