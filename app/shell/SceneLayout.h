// How the program picture is arranged. The scene renderer and the presentation
// controller switch between these.
#pragma once

#include <QHashFunctions>

namespace vantle {

enum class SceneLayout {
    contentWithPictureInPicture = 0,   // the shared content fills the picture, the main camera inset
    mainCamera = 1,                    // the main camera fills the picture
    aside3D = 2,                       // the 3D aside; its side follows the aside-3D-on-left setting
};

// Hashes the case number, as std::hash does for the enumeration.
inline size_t qHash(SceneLayout layout, size_t seed = 0) noexcept { return ::qHash(int(layout), seed); }

} // namespace vantle
