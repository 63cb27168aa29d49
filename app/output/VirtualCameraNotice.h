// What the camera helper tells the application in its two texts: the device description
// (its node and its two streams) and the property notice (the status properties and the
// camera's readers). The helper is ours, but a broken one must cost only the fields it
// got wrong: members of another type are left at their defaults.
#pragma once

#include "platform/core/Json.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vantle {

class VirtualCameraNotice {
public:
    struct Stream {
        std::uint32_t id = 0;
        QString name;
    };
    struct Device {
        QString name;
        QString model;
        QString uniqueID;   // the helper's own device id; the camera list names its node instead
        QString nodeName;
        std::uint32_t nodeId = 0;
        std::uint64_t nodeSerial = 0;
        std::vector<Stream> streams;   // the source first, the sink second
    };
    struct Reader {
        std::int32_t pid = 0;
        QString name;
    };
    struct Properties {
        Json values;                         // the whole notice, keyed by four-character code
        std::vector<Reader> readers;
        std::optional<int> activeStreams;    // readers of the source stream, when given
    };

    // None when the text is no JSON object.
    static std::optional<Device> readDevice(std::string_view json);
    static std::optional<Properties> readProperties(std::string_view json);
};

} // namespace vantle
