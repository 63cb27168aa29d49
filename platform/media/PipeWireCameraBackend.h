// Cameras as PipeWire offers them: the nodes of media class "Video/Source" that are
// cameras, by media.role "Camera" (webcams the session manager exposes, virtual cameras
// that say so, the program's own output among them) or as the node of a capture device
// (device API v4l2 or libcamera). Other video sources, such as screen casts and other
// programs' video streams, are no cameras and are not reported. The monitor follows the
// registry and reports cameras as they come and go; a session consumes one node's frames
// through a stream of its own connection.
#pragma once

#include "platform/media/CaptureDevice.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace vantle {

class CaptureSession;

class PipeWireCameraBackend {
public:
    // Both are called on PipeWire's thread.
    using Added = std::function<void(const CaptureDevice& device)>;
    using Removed = std::function<void(std::uint32_t nodeId)>;

    // Connects to the PipeWire daemon of this session ($PIPEWIRE_RUNTIME_DIR or
    // $XDG_RUNTIME_DIR). Without a daemon the monitor reports nothing, and says so once.
    PipeWireCameraBackend(Added added, Removed removed);
    ~PipeWireCameraBackend();
    PipeWireCameraBackend(const PipeWireCameraBackend&) = delete;
    PipeWireCameraBackend& operator=(const PipeWireCameraBackend&) = delete;

    bool isConnected() const;

    static std::unique_ptr<CaptureSession> openSession(const CaptureDevice& device, QString* error);

private:
    struct Monitor;
    std::unique_ptr<Monitor> monitor_;
};

} // namespace vantle
