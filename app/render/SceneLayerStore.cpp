/*
 * Answers queries about a scene layer from one constant table, indexed by the enumerator's integer
 * value; the reverse lookup scans the same rows, so both directions agree.
 */
#include "app/render/SceneLayerStore.h"

namespace vantle {

namespace {

struct LayerConstants {
    SceneLayerStore layer;
    const char* raw;
    const char* node;
    float z;
};

// Rows must stand in the enum's declaration order: slide has the value 2 and so reads row 2, depth
// 0.002.
constexpr LayerConstants constants[] = {
    {SceneLayerStore::camera, "camera", "Camera", -0.001f},
    {SceneLayerStore::sharedContent, "sharedContent", "Screen Capture", 0.0f},
    {SceneLayerStore::slide, "slide", "Slides", 0.002f},
    {SceneLayerStore::pencil, "pencil", "Draftora", 0.003f},
    {SceneLayerStore::overlay, "overlay", "Overlay", 0.004f},
    {SceneLayerStore::watermark, "watermark", "Watermark", 0.006f},
};

const LayerConstants& constantsOf(SceneLayerStore layer) { return constants[int(layer)]; }

} // namespace

QString rawValue(SceneLayerStore layer) { return QString::fromLatin1(constantsOf(layer).raw); }

// The match is exact and case-sensitive: "camera" is found, while the node name "Camera" gives
// nullopt.
std::optional<SceneLayerStore> sceneLayerStoreFromRawValue(const QString& raw)
{
    for (const auto& c : constants)
        if (raw == QLatin1String(c.raw))
            return c.layer;
    return std::nullopt;
}

QString nodeName(SceneLayerStore layer) { return QString::fromLatin1(constantsOf(layer).node); }

float zPosition(SceneLayerStore layer) { return constantsOf(layer).z; }

} // namespace vantle
