// The remotely adjustable controls of a webcam-app camera, by their wire strings.
#pragma once

#include "platform/core/JsonFwd.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace vantle {

// `iso` travels as "exposure", not "iso".
enum class CameraControl { zoom, ev, focus, iso, shutterSpeed, whiteBalance, torch, tint, blurRadius, gamma };

// Declaration order.
inline constexpr std::array<CameraControl, 10> allCameraControls{
    CameraControl::zoom,         CameraControl::ev,           CameraControl::focus, CameraControl::iso,
    CameraControl::shutterSpeed, CameraControl::whiteBalance, CameraControl::torch, CameraControl::tint,
    CameraControl::blurRadius,   CameraControl::gamma};

// Also the control's identity and its stored form.
QString rawValue(CameraControl control);
// Exact, case-sensitive; any other text is no control.
std::optional<CameraControl> cameraControlFromRawValue(const QString& raw);
Json toJson(CameraControl control);
// Throws CodingError for anything but one of the ten raw strings.
CameraControl cameraControlFromJson(const Json& json);

// The six controls a camera preset summary shows, in the order shown.
const std::vector<CameraControl>& presetControls();

} // namespace vantle
