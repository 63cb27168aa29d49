/*
 * Turns camera controls into their wire strings and back through one table, so that reading and
 * writing use the same spelling.
 */
#include "app/model/CameraControl.h"

#include "platform/core/Json.h"

namespace vantle {

namespace {
// The enumerator's numeric value is the index, so the order must match the enum: iso is 3 and
// gives "exposure". A control added to the enum needs its string at the same position here and an
// entry in allCameraControls, or it cannot be read back.
constexpr std::array<const char*, 10> rawValues{
    "zoom", "ev", "focus", "exposure", "shutter-speed", "white-balance", "torch", "tint", "blur-radius", "gamma"};
} // namespace

QString rawValue(CameraControl control) { return QString::fromLatin1(rawValues[size_t(control)]); }

std::optional<CameraControl> cameraControlFromRawValue(const QString& raw)
{
    for (CameraControl c : allCameraControls)
        if (raw == QLatin1String(rawValues[size_t(c)])) return c;
    return std::nullopt;
}

Json toJson(CameraControl control) { return rawValue(control); }

CameraControl cameraControlFromJson(const Json& j)
{
    const QString raw = json::toQString(j);
    if (auto control = cameraControlFromRawValue(raw)) return *control;
    throw CodingError("unknown camera control \"" + raw.toStdString() + "\"");
}

const std::vector<CameraControl>& presetControls()
{
    static const std::vector<CameraControl> controls{CameraControl::zoom,         CameraControl::ev,
                                                     CameraControl::iso,          CameraControl::shutterSpeed,
                                                     CameraControl::whiteBalance, CameraControl::torch};
    return controls;
}

} // namespace vantle
