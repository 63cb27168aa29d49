// What the shell asks of the program scene renderer. The renderer installs itself as the
// shared instance when it starts; until then a stand-in logs each request, so settings
// can be applied before (or without) a renderer.
#pragma once

#include "app/model/PictureInPictureType.h"
#include "app/shell/SceneLayout.h"
#include "platform/core/SharedService.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

namespace vantle {

class SceneRendererService : public SharedService<SceneRendererService> {
public:
    virtual ~SceneRendererService() = default;

    // Shows `image` on the watermark plane, sized to the image; a null image hides it.
    virtual void setWatermarkImage(const QImage& image) = 0;

    // Lays the main camera out for the arrangement and picture-in-picture kind.
    virtual void updateMainCameraLayer(SceneLayout, PictureInPictureType) {}

    // The countdown clock face of the program scene: reset when a presentation starts,
    // showing `text` with `secondsRemaining` left, and its plane hidden otherwise. A
    // renderer without a clock face ignores these.
    virtual void resetClockFace() {}
    virtual void updateClockFace(qint64 /*secondsRemaining*/, const QString& /*text*/) {}
    virtual bool isClockPlaneHidden() const { return true; }
    virtual void hideClockPlane() {}

    // Writes the current program scene to a file in the temporary folder, named with the
    // capture prefix and the date "yyyy-MM-dd HH-mm-ss", and hands its path to `done` on
    // the main thread; nothing when the capture failed.
    using CaptureDone = std::function<void(std::optional<QString> capturedFile)>;
    virtual void captureSceneAsFile(CaptureDone done) = 0;
};

template <>
std::unique_ptr<SceneRendererService> SharedService<SceneRendererService>::makeStandIn();

} // namespace vantle
