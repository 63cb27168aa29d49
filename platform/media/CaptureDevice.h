// One camera the system offers: a PipeWire video source node or a V4L2 capture device.
// Cameras are told apart by `uniqueID`, shown by `localizedName`; a device opens into a
// capture session through the backend that found it.
#pragma once

#include "platform/media/CaptureSession.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace vantle {

struct CaptureDevice {
    enum class Backend { pipeWire, v4l2 };

    Backend backend = Backend::pipeWire;
    // Stable for one device while it stays plugged in: "pipewire:" and the node name, or
    // "v4l2:" and the bus the device sits on.
    QString uniqueID;
    QString localizedName;
    // PipeWire: the node's registry id and serial (the serial addresses it when linking).
    std::uint32_t nodeId = 0;
    std::uint64_t nodeSerial = 0;
    // The device node: V4L2 devices always, PipeWire nodes when they wrap one.
    QString devicePath;

    // For log lines: name, id and where it comes from.
    QString description() const;
    // The unique ID of the PipeWire node of that name (of that registry id when it has no
    // name), as the camera list gives it; others that know a node tell it apart with this.
    static QString pipeWireUniqueID(const QString& nodeName, std::uint32_t nodeId);

    // Opens the device; nullptr with `error` filled when it cannot be opened.
    std::unique_ptr<CaptureSession> openSession(QString* error = nullptr) const;

    bool operator==(const CaptureDevice&) const = default;
};

} // namespace vantle
