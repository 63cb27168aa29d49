// What a scene shows, as far as drawing it reads: each visible plane in drawing order with
// its world transform, opacity, geometry, shader values and material (by its revision),
// the glow over it, the background and the point of view. Two looks that compare equal
// draw the same picture, so a frame clock with nothing new to show hands the last frame
// over again instead of composing it anew.
//
// A plane showing a texture that the GPU fills by itself (a view capture) changes without
// telling its material: a look with one is live and never stands for an earlier frame.
#pragma once

#include "app/render/SceneNode.h"
#include "platform/core/AffineTransform.h"

#include <QColor>
#include <QFont>
#include <QMatrix4x4>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace vantle {

class SceneLook {
public:
    static SceneLook of(const Scene& scene);

    bool isLive() const { return live_; }
    // Equal looks draw the same picture; a live look equals none.
    bool sameAs(const SceneLook& other) const { return !live_ && !other.live_ && *this == other; }

private:
    struct Material {
        const SceneMaterial* material = nullptr;
        std::uint64_t revision = 0;
        // Its contents by identity, so that a material made where a gone one lived and at
        // its revision is not taken for it.
        int contentsKind = 0;
        const void* frame = nullptr;
        qint64 imageKey = 0;
        QColor colour;
        AffineTransform contentsTransform;
        bool doubleSided = true;
        std::vector<const void*> tables;   // the lookup tables of its filters
        bool operator==(const Material&) const = default;
    };
    struct Plane {
        const SceneNode* node = nullptr;
        QMatrix4x4 world;
        float opacity = 1;
        const SceneGeometry* geometry = nullptr;
        float width = 0;
        float height = 0;
        QString text;
        QFont font;
        QColor color;
        std::set<ShaderModifier> modifiers;
        std::map<QString, QVariant> shaderValues;
        Material material;
        // The glow of the outermost glowing parent, when one glows.
        const SceneNode* glowing = nullptr;
        float glowIntensity = 0;
        float glowRadius = 0;
        bool operator==(const Plane&) const = default;
    };

    static Material materialOf(const SceneMaterial* material, bool& live);

    bool operator==(const SceneLook&) const = default;

    std::vector<Plane> planes_;
    Material background_;
    const SceneNode* pointOfView_ = nullptr;
    QMatrix4x4 view_;
    float fieldOfView_ = 0;
    float zNear_ = 0;
    float zFar_ = 0;
    bool live_ = false;
};

} // namespace vantle
