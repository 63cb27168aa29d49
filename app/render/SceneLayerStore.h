// The layers of the program scene, bottom to top. Each is one textured plane that a
// source (camera, shared content, slide, drawing app, corner image) feeds.
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace vantle {

enum class SceneLayerStore { camera, sharedContent, slide, pencil, overlay, watermark };

// In declaration order, which is also the order the layers are made in.
inline constexpr std::array<SceneLayerStore, 6> allSceneLayerStores{
    SceneLayerStore::camera,  SceneLayerStore::sharedContent, SceneLayerStore::slide,
    SceneLayerStore::pencil,  SceneLayerStore::overlay,       SceneLayerStore::watermark};

// The case name ("camera", "sharedContent", ...).
QString rawValue(SceneLayerStore layer);
std::optional<SceneLayerStore> sceneLayerStoreFromRawValue(const QString& raw);

// The name of the layer's plane node ("Camera", "Screen Capture", ...) and its depth in
// front of the layer's container: the layers stack by it.
QString nodeName(SceneLayerStore layer);
float zPosition(SceneLayerStore layer);

} // namespace vantle
