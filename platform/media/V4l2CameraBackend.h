// Cameras reached straight through their V4L2 device nodes (/dev/video*), for systems
// where no PipeWire session manager exposes them. Only nodes that can capture video are
// cameras; a device with several nodes (capture plus metadata) is listed once.
#pragma once

#include "platform/media/CaptureDevice.h"
#include "platform/media/CapturedFrame.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantle {

class CaptureSession;

class V4l2CameraBackend {
public:
    // What VIDIOC_QUERYCAP tells of one node.
    struct Capabilities {
        QString driver;
        QString card;
        QString busInfo;
        std::uint32_t deviceCaps = 0;
    };
    // Asks one node for its capabilities; nothing when it is no V4L2 node or cannot be
    // opened.
    using Probe = std::function<std::optional<Capabilities>(const QString& path)>;
    static std::optional<Capabilities> queryCapabilities(const QString& path);

    // The cameras among the "video*" nodes of `directory`, in node order.
    static std::vector<CaptureDevice> scan(const QString& directory = QStringLiteral("/dev"),
                                           const Probe& probe = &V4l2CameraBackend::queryCapabilities);
    static bool isCamera(const Capabilities& capabilities);

    // The frame layout of a V4L2 pixel format, nothing for those we do not read (MJPG is
    // read, through a decoder; other compressed formats are not).
    static std::optional<CapturedFrame::Format> frameFormat(std::uint32_t fourcc);
    // The raw formats we ask a device for, most wanted first.
    static const std::vector<std::uint32_t>& preferredFormats();

    // One size and rate a device offers in one pixel format.
    struct Mode {
        std::uint32_t fourcc = 0;
        int width = 0;
        int height = 0;
        double framesPerSecond = 0;   // 0 when the device does not say
    };
    // The mode to capture in, by the ladder of CameraMode; formats we cannot read are
    // passed over. Nothing when none is left.
    static std::optional<std::size_t> chooseMode(const std::vector<Mode>& offered);
    static QString fourccText(std::uint32_t fourcc);

    static std::unique_ptr<CaptureSession> openSession(const CaptureDevice& device, QString* error);
};

} // namespace vantle
