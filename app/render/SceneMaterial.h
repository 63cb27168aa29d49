// How a plane's surface looks: its contents (nothing, a colour, a still image, the newest
// frame of a source, or a texture the renderer already holds), the transform applied to
// texture coordinates, and the filters run over it. Every change bumps `revision`, which
// tells the renderer to upload the contents again.
#pragma once

#include "platform/core/AffineTransform.h"
#include "platform/media/PixelBuffer.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace vantle {

class Texture2D;
class LookupTable;

// A filter over the node's picture, told apart by its tag (two untagged filters count as
// the same). A lookup-table filter grades the picture; a bloom makes the node and its
// subtree glow, the blurred picture added back `intensity` times, `radius` frame pixels
// soft (no intensity or no radius: no glow).
struct SceneFilter {
    enum class Kind { LookupTable, Bloom };
    Kind kind = Kind::LookupTable;
    QString tag;
    std::shared_ptr<const LookupTable> lookupTable;
    float intensity = 1;
    float radius = 0;
};

struct SceneMaterial {
    struct None {};
    using Contents = std::variant<None, QColor, QImage, PixelBufferRef, std::shared_ptr<Texture2D>>;

    Contents contents = None{};
    // Texture-coordinate transform (the layer's contents transform: rotations, flips, zoom).
    AffineTransform contentsTransform;
    // Draw only the front face (planes seen from behind vanish).
    bool doubleSided = true;
    std::vector<SceneFilter> filters;
    std::uint64_t revision = 0;

    void setContents(Contents value)
    {
        contents = std::move(value);
        ++revision;
    }
    bool hasContents() const { return !std::holds_alternative<None>(contents); }
};

} // namespace vantle
