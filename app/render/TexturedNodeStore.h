// One layer of the program scene: a container node (what layouts move, turn and fade)
// holding a 16:9 plane (what is shown, hidden, masked and filtered) whose material shows
// the newest frame of the layer's source.
//
// Confined to the render queue, like the scene it belongs to.
#pragma once

#include "app/render/SceneLayerStore.h"
#include "app/render/SceneNode.h"
#include "platform/core/AffineTransform.h"
#include "platform/media/PixelBuffer.h"

#include <QSize>

#include <memory>
#include <optional>

namespace vantle {

class TexturedNodeStore {
public:
    // Makes the container under `parent`, turned like `rotationReference`, and in it a
    // plane of the reference's size and position at the layer's depth. Nothing is shown
    // until a frame arrives.
    TexturedNodeStore(SceneLayerStore type, const SceneNode& rotationReference, SceneNode& parent);

    SceneLayerStore type() const { return type_; }
    const std::shared_ptr<SceneNode>& containerNode() const { return containerNode_; }
    const std::shared_ptr<SceneNode>& node() const { return node_; }
    // The plane's position and rotation right after creation.
    QVector3D originalPosition() const { return originalPosition_; }
    QQuaternion originalRotation() const { return originalRotation_; }
    // Where the container was made: the layouts bring it back there. (The plane keeps its
    // own offset inside the container, so moving the container to the plane's position
    // would push the layer a second depth step.)
    QVector3D containerHomePosition() const { return containerHomePosition_; }
    QQuaternion containerHomeRotation() const { return containerHomeRotation_; }

    // Shows `frame` on the plane with the transform and opacity when given; no frame hides
    // the plane (and still applies the opacity). The same frame again changes nothing.
    // With `copy`, the source recycles its frames: the plane then holds the reference,
    // which keeps the frame out of its pool until the next one replaces it.
    void update(const PixelBufferRef& frame, const std::optional<AffineTransform>& transform,
                std::optional<float> opacity, bool copy);
    // Shows a frame that the layer's owner keeps unchanged (the slide picture): no
    // identity test, no aspect change; nothing does nothing.
    void setFrame(const PixelBufferRef& frame);
    // Clears what the plane shows and hides it.
    void clear();

    // The colour lookup table to grade the plane with; applyLUT() puts it on the plane
    // once (by tag) or, when none, takes every lookup table off.
    std::optional<SceneFilter> lut;
    void applyLUT();

    // The size of the pictures the plane is scaled for (1920 x 1080 at first).
    QSize contentSize() const { return contentSize_; }
    // The scale that shows a picture of `aspect` (width / height) on a 16:9 plane without
    // distortion: wider pictures stretch the plane's width, narrower ones its height.
    static QVector3D aspectScale(float planeAspect, float pictureAspect);

    // Adds `filter` to the node's filters unless one with the same tag is there (logs
    // "already have filter " and the kind then).
    static void addFilter(SceneNode& node, const SceneFilter& filter);

private:
    void rescaleFor(QSize size);

    SceneLayerStore type_;
    std::shared_ptr<SceneNode> containerNode_;
    std::shared_ptr<SceneNode> node_;
    QVector3D originalPosition_;
    QQuaternion originalRotation_;
    QVector3D containerHomePosition_;
    QQuaternion containerHomeRotation_;
    QSize contentSize_{1920, 1080};
    PixelBufferRef lastFrame_;
};

} // namespace vantle
