// What the camera sources and their settings ask of the program scene's camera layer:
// the main camera's lookup table, the picture behind a keyed camera, the keying shader
// and its parameters, and whether the layer shows. The scene renderer is connected here
// when the program starts; until then a stand-in logs each request.
#pragma once

#include "app/render/LookupTable.h"
#include "platform/core/SharedService.h"

#include <QImage>
#include <QPointF>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace vantle {

class SourceConfiguration;

class CameraLayerControl : public SharedService<CameraLayerControl> {
public:
    // A shader parameter: a number, or the key colour's two chroma components.
    using ShaderValue = std::variant<float, QPointF>;

    virtual ~CameraLayerControl() = default;

    // The camera layer grades with this table; nullptr removes the grading.
    virtual void setCameraLUT(const std::shared_ptr<const LookupTable>& lut) = 0;
    // The picture behind a keyed camera; a null image clears it.
    virtual void setBackgroundImage(const QImage& image) = 0;
    // Installs the keying shader when the configuration keys, removes it otherwise.
    virtual void updateCameraShaderModifiers(const std::shared_ptr<SourceConfiguration>& configuration) = 0;
    virtual void setCameraVisible(bool visible) = 0;
    virtual void setCameraShaderValue(const ShaderValue& value, const QString& key) = 0;
};

template <>
std::unique_ptr<CameraLayerControl> SharedService<CameraLayerControl>::makeStandIn();

} // namespace vantle
