// What a scene node draws: a flat rectangle centred on the node (width along x, height
// along y, facing +z) or a line of text laid out on such a rectangle. Shader options and
// the values they read belong to the geometry, as named shader values.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QVariant>

#include <cmath>
#include <map>
#include <set>
#include <variant>

namespace vantle {

// Fragment programs a plane can be drawn with, beyond plain texturing.
enum class ShaderModifier {
    ChromaKey,    // keys out the configured colour (shader values of the chroma-key filter)
    CircleMask,   // round mask whose diameter is the plane's height
    ClockFace,    // the countdown face's second hand (shader values of ClockFace)
};

struct PlaneShape {
    float width = 1;
    float height = 1;
};

struct TextShape {
    QString text;
    QFont font;
    QColor color = Qt::white;
    float height = 1;   // scene units the text's line height occupies
};

struct SceneGeometry {
    std::variant<PlaneShape, TextShape> shape;
    std::set<ShaderModifier> shaderModifiers;
    // Uniforms of the shader modifiers by name ("chroma_key", "timeOffset", ...).
    std::map<QString, QVariant> shaderValues;

    bool isPlane() const { return std::holds_alternative<PlaneShape>(shape); }

    // The shader value of `key` as a float; `fallback` when it is absent, not a number or
    // not finite.
    static float floatValue(const std::map<QString, QVariant>& values, const QString& key, float fallback)
    {
        const auto found = values.find(key);
        if (found == values.end()) return fallback;
        bool ok = false;
        const float value = found->second.toFloat(&ok);
        return ok && std::isfinite(value) ? value : fallback;
    }
};

} // namespace vantle
