/*
 * Passes camera settings on to a SceneRenderer without keeping a copy, reshaping two of them on
 * the way: a lookup table is wrapped in a tagged filter, and a shader value is unpacked from its
 * variant into a QVariant.
 */
#pragma once

#include "app/render/LookupTable.h"
#include "app/render/SceneMaterial.h"
#include "app/render/SceneRenderer.h"
#include "app/sources/CameraLayerControl.h"

#include <QImage>
#include <QPointF>
#include <QVariant>
#include <memory>
#include <optional>
#include <variant>

namespace vantle {

// The camera settings act on the program scene's camera layer.
class SceneCameraLayer final : public CameraLayerControl {
public:
    explicit SceneCameraLayer(SceneRenderer& renderer) : renderer_(renderer) {}

    void setCameraLUT(const std::shared_ptr<const LookupTable>& lut) override
    {
        // A null table means no filter at all, so the renderer gets nullopt rather than a filter
        // without a table.
        if (!lut) {
            renderer_.setCameraLUT(std::nullopt);
            return;
        }
        SceneFilter filter;
        filter.kind = SceneFilter::Kind::LookupTable;
        filter.tag = QStringLiteral("camera-lut");
        filter.lookupTable = lut;
        renderer_.setCameraLUT(filter);
    }
    void setBackgroundImage(const QImage& image) override { renderer_.setBackgroundImage(image); }
    void updateCameraShaderModifiers(const std::shared_ptr<SourceConfiguration>& configuration) override
    {
        renderer_.updateCameraShaderModifiers(configuration);
    }
    void setCameraVisible(bool visible) override { renderer_.setCameraVisible(visible); }
    void setCameraShaderValue(const ShaderValue& value, const QString& key) override
    {
        // A value that is not a float has to be a QPointF: std::get throws on another alternative.
        if (const auto* number = std::get_if<float>(&value))
            renderer_.setCameraShaderValue(QVariant(*number), key);
        else
            renderer_.setCameraShaderValue(QVariant(std::get<QPointF>(value)), key);
    }

private:
    // Not owned: the renderer has to outlive this layer.
    SceneRenderer& renderer_;
};

} // namespace vantle
