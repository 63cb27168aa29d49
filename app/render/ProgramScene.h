// The program scene as authored for this application: the point-of-view camera, the
// hidden template and reference nodes whose transforms the layouts take, the clock face,
// the debug text and cube, and the group of layers the demo mode shrinks.
//
// Scene units: the 1920 x 1080 frame is 1 unit high (1080 pixels per unit) and spans
// x from -frameHalfWidth to +frameHalfWidth, y from -0.5 to 0.5, at z = 0.
#pragma once

#include "app/render/SceneNode.h"

#include <memory>

namespace vantle {

struct ProgramScene {
    // A hair below 8/9: the corner image's right edge sits exactly on the frame's.
    static constexpr float frameHalfWidth = 0.8888888885f;
    static constexpr float planeWidth = 16.0f / 9.0f;
    static constexpr float planeHeight = 1.0f;
    // The camera's vertical field of view and its distance from z = 0 at which a
    // 1-unit-high plane fills the frame exactly.
    static constexpr float fieldOfView = 30.0f;
    static float cameraDistance();
    // The scale that makes a plane at depth `z` (in front of z = 0) look as large as at
    // z = 0: the layers lie a hair apart in depth so they stack, yet each full-frame layer
    // must cover the frame pixel for pixel.
    static float depthCompensation(float z);

    // Positions of the reference nodes, the layouts' targets.
    static QVector3D pictureInPicturePosition();
    static QVector3D chromaOverlayPosition();

    // A fresh scene with every node the renderer looks up (see the .cpp for the layout).
    static std::shared_ptr<Scene> make();
};

} // namespace vantle
