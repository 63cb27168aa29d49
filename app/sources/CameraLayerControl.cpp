/*
 * Supplies the camera layer used while no renderer is connected: it draws nothing and keeps no
 * state, so requests made to it are not replayed by this code later.
 */
#include "app/sources/CameraLayerControl.h"

#include "platform/core/Log.h"

namespace vantle {

namespace {

class LoggingCameraLayer final : public CameraLayerControl {
public:
    void setCameraLUT(const std::shared_ptr<const LookupTable>& lut) override
    {
        logLine(QStringLiteral("Camera layer (no renderer): lookup table %1").arg(lut ? "set" : "none"));
    }
    void setBackgroundImage(const QImage& image) override
    {
        logLine(QStringLiteral("Camera layer (no renderer): background image %1").arg(image.isNull() ? "none" : "set"));
    }
    // Leaves no log line, and neither does setCameraShaderValue below.
    void updateCameraShaderModifiers(const std::shared_ptr<SourceConfiguration>&) override {}
    void setCameraVisible(bool visible) override
    {
        logLine(QStringLiteral("Camera layer (no renderer): visible %1").arg(visible ? "true" : "false"));
    }
    void setCameraShaderValue(const ShaderValue&, const QString&) override {}
};

} // namespace

// Declared in the header as well, so that other files use this specialization instead of
// instantiating the general template.
template <>
std::unique_ptr<CameraLayerControl> SharedService<CameraLayerControl>::makeStandIn()
{
    return std::make_unique<LoggingCameraLayer>();
}

} // namespace vantle
