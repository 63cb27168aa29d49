// The camera layout, the aside and the camera's look: SceneRenderer's operations that
// arrange the layers for the presentation's layout and keep the camera plane's shader in
// step with its source settings.
#include "app/render/SceneRenderer.h"

#include "app/render/ChromaKeyFilter.h"
#include "app/render/RenderQueue.h"
#include "app/shell/Presentation.h"
#include "app/shell/Settings.h"
#include "app/shell/SourceConfiguration.h"
#include "app/shell/VideoSourcesState.h"
#include "platform/core/Log.h"

namespace vantle {

namespace {

// Used for log text alone; a value outside the enumeration falls past the switch and gives a null
// string.
QString layoutName(SceneLayout layout)
{
    switch (layout) {
    case SceneLayout::contentWithPictureInPicture: return QStringLiteral("contentWithPictureInPicture");
    case SceneLayout::mainCamera: return QStringLiteral("mainCamera");
    case SceneLayout::aside3D: return QStringLiteral("aside3D");
    }
    return {};
}

// The layouts in which the camera plane sits at its home position at scale 1. Both the choice of
// fade length and the branch in applyCameraLayout depend on this.
bool isFullFrame(SceneLayout layout) { return layout == SceneLayout::mainCamera || layout == SceneLayout::aside3D; }

} // namespace

// Reads the settings once and returns plain values that a render queue task can hold by copy. With
// a null argument it looks up the configuration of the selected main camera; without a
// configuration, or with keying switched off, the result is a default-constructed shading.
SceneRenderer::CameraShading SceneRenderer::cameraShading(const std::shared_ptr<SourceConfiguration>& given)
{
    std::shared_ptr<SourceConfiguration> configuration = given;
    if (!configuration)
        configuration = Settings::shared().configuration(VideoSourcesState::shared().mainCamera.get());
    CameraShading shading;
    if (!configuration || !configuration->chromaKeyEnabled.get())
        return shading;
    shading.chromaKey = true;
    shading.values = ChromaKeyFilter::Parameters::from(*configuration).shaderValues();
    return shading;
}

// The two content layers are queued before the camera, so the render queue starts their moves
// ahead of the camera's step.
void SceneRenderer::presentationLayoutChanged(SceneLayout layout)
{
    transitionLayer(SceneLayerStore::sharedContent, layout, layoutTransitionDuration);
    transitionLayer(SceneLayerStore::slide, layout, layoutTransitionDuration);
    const PictureInPictureType pictureInPicture = Presentation::shared().showsPictureInPicture();
    logLine(QStringLiteral("Active PiP when presentation layout changed ") + rawValue(pictureInPicture)
            + QStringLiteral(" want ") + layoutName(layout));
    updateMainCameraLayer(layout, Presentation::shared().showsPictureInPicture());
}

void SceneRenderer::transitionLayer(SceneLayerStore layer, SceneLayout layout, double duration)
{
    // Read before queueing and captured by value, so a task already queued keeps the side that was
    // chosen when the transition was asked for.
    const bool asideOnLeft = Settings::shared().aside3dOnLeft.get();
    renderQueueAsync([=, this] { applyLayerTransition(layer, layout, duration, asideOnLeft); });
}

void SceneRenderer::applyLayerTransition(SceneLayerStore layer, SceneLayout layout, double duration, bool asideOnLeft)
{
    assertOnRenderQueue();
    TexturedNodeStore* store = layerStore(layer);
    if (!store)
        return;
    SceneNode& container = *store->containerNode();
    // A transition still under way is dropped, and the new one starts from wherever the container
    // is now.
    container.removeAllActions();
    if (layout == SceneLayout::aside3D) {
        const SceneNode& reference = asideOnLeft ? *foregroundReference_ : *foregroundReferenceFlipped_;
        // The four actions run side by side over the same duration. Scaling is uniform, so the
        // reference's x scale stands for all three axes, and the layer ends at half opacity.
        container.runAction(SceneAction::group({SceneAction::moveTo(reference.position, duration),
                                                SceneAction::scaleTo(reference.scale.x(), duration),
                                                SceneAction::rotateTo(reference.rotation, duration),
                                                SceneAction::fadeOpacityTo(0.5f, duration)}),
                            clock_());
        return;
    }
    // Both other layouts end here: mainCamera and contentWithPictureInPicture alike bring the
    // content back to its home place, scale 1 and full opacity, undoing what the aside changed.
    container.runAction(SceneAction::group({SceneAction::moveTo(store->containerHomePosition(), duration),
                                            SceneAction::rotateTo(store->containerHomeRotation(), duration),
                                            SceneAction::scaleTo(1, duration), SceneAction::fadeOpacityTo(1, duration)}),
                        clock_());
}

void SceneRenderer::updateMainCameraLayer(SceneLayout layout, PictureInPictureType pictureInPicture)
{
    // The camera's own settings are read here, on the main thread, for the step of the
    // layout that restores its shader.
    CameraShading shading = cameraShading(nullptr);
    renderQueueAsync([=, this] { applyCameraLayout(layout, pictureInPicture, shading); });
}

// Brings the camera container from the last applied pair of layout and picture-in-picture type to
// a new one. Full-frame layouts return it home with the given shading; otherwise the
// picture-in-picture type decides size, place and mask.
void SceneRenderer::applyCameraLayout(SceneLayout layout, PictureInPictureType pictureInPicture,
                                      const CameraShading& shading)
{
    assertOnRenderQueue();
    // Both values must match to skip the work. A second request for mainCamera with the same type
    // returns here and leaves a running fade alone, while a changed type alone goes on.
    if (currentLayout_ == layout && currentPictureInPictureType_ == pictureInPicture)
        return;
    logLine(QStringLiteral("MAIN CAMERA: Update main camera layer to layout ") + layoutName(layout)
            + QStringLiteral(" PIP: ") + rawValue(pictureInPicture));
    TexturedNodeStore* store = layerStore(SceneLayerStore::camera);
    if (!store)
        return;
    SceneNode& container = *store->containerNode();
    // Sequences left from the previous layout hold steps that set the shader or the mask. If they
    // were kept, such a step could run after the new layout has begun.
    container.removeAllActions();

    // Leaving the keyed overlay for a full layout cuts instead of fading.
    const double fade = pictureInPicture == PictureInPictureType::chromaKeyOverlay
                                && currentLayout_ == SceneLayout::contentWithPictureInPicture && isFullFrame(layout)
                            ? 0
                            : cameraFadeDuration;
    const double now = clock_();

    if (isFullFrame(layout)) {
        // The none case leaves the container faded out, perhaps still at its home position, where
        // the sequence below is skipped. Setting the opacity here makes the camera visible in that
        // case too.
        container.opacity = 1;
        if (container.position != store->containerHomePosition() || container.scale != QVector3D(1, 1, 1)) {
            // The zero-length move and the shader change sit between the two fades, so the jump
            // happens while the camera is invisible. After a circle, for example, the scale goes
            // from 0.25 to 1 unseen; with a fade of 0 the whole sequence is a cut.
            container.runAction(
                SceneAction::sequence(
                    {SceneAction::fadeOut(fade),
                     SceneAction::group({SceneAction::scaleTo(1, 0), SceneAction::moveTo(store->containerHomePosition(), 0)}),
                     SceneAction::run([this, shading](SceneNode&) { applyCameraShading(shading); }),
                     SceneAction::fadeIn(fade)}),
                now);
        }
    } else {
        // In this branch the layout is not full frame, so fade is always cameraFadeDuration. The
        // first two cases change opacity only, with no duration.
        switch (pictureInPicture) {
        case PictureInPictureType::none: container.runAction(SceneAction::fadeOut(0), now); break;
        case PictureInPictureType::behindSharedContent: container.runAction(SceneAction::fadeIn(0), now); break;
        case PictureInPictureType::circle:
            // Same order as the full-frame sequence: shrink, move and mask while faded out. The
            // container ends at a quarter of its width and height, and the unmasked picture is not
            // seen at that size.
            container.runAction(
                SceneAction::sequence({SceneAction::fadeOut(fade),
                                       SceneAction::group({SceneAction::scaleTo(0.25f, 0),
                                                           SceneAction::moveTo(pictureInPictureReference_->position, 0)}),
                                       SceneAction::run([this](SceneNode& node) { applyCircleMask(node); }),
                                       SceneAction::fadeIn(fade)}),
                now);
            break;
        case PictureInPictureType::chromaKeyOverlay: {
            container.opacity = 1;
            // Here the fade length serves as the time of a visible move: the container stays
            // opaque and glides to half size at the template's position.
            SceneAction glide = SceneAction::group({SceneAction::scaleTo(0.5f, fade),
                                                    SceneAction::moveTo(chromaOverlayTemplate_->position, fade)});
            glide.withTiming(SceneTimingMode::EaseInEaseOut);
            container.runAction(SceneAction::sequence({glide}), now);
            break;
        }
        }
    }
    // Recorded when the actions start, not when they end, so a repeat of the same request during
    // the fade is already a match. The early return for a missing store comes before this, which
    // lets the same request be tried again later.
    currentLayout_ = layout;
    currentPictureInPictureType_ = pictureInPicture;
}

// Runs as a step of the circle sequence, on the node that carries the action. The container's
// first child is taken to be the camera plane; assigning the list replaces a chroma key modifier
// that was there.
void SceneRenderer::applyCircleMask(SceneNode& container)
{
    assertOnRenderQueue();
    if (container.children().empty())
        return;
    const auto& plane = container.children().front();
    if (!plane->geometry)
        return;
    plane->geometry->shaderModifiers = {ShaderModifier::CircleMask};
}

// Replaces the plane's whole modifier list, so a circle mask goes away whether or not keying is
// on.
void SceneRenderer::applyCameraShading(const CameraShading& shading)
{
    assertOnRenderQueue();
    SceneNode& plane = *layerStores_.at(SceneLayerStore::camera)->node();
    if (!plane.geometry)
        return;
    if (!shading.chromaKey) {
        plane.geometry->shaderModifiers.clear();
        return;
    }
    plane.geometry->shaderModifiers = {ShaderModifier::ChromaKey};
    // Values are merged by key: entries missing from this shading keep what they had.
    for (const auto& [key, value] : shading.values)
        plane.geometry->shaderValues[key] = value;
}

// A null configuration means the selected main camera's, as in cameraShading. The settings are
// read before queueing; the render queue gets only the copied values.
void SceneRenderer::updateCameraShaderModifiers(const std::shared_ptr<SourceConfiguration>& configuration)
{
    CameraShading shading = cameraShading(configuration);
    renderQueueAsync([this, shading] { applyCameraShading(shading); });
}

// Changes one value without touching the modifier list. It is stored even while no chroma key
// modifier is set, and a later applyCameraShading overwrites it if its values include the same
// key.
void SceneRenderer::setCameraShaderValue(const QVariant& value, const QString& key)
{
    renderQueueAsync([this, value, key] {
        SceneNode& plane = *layerStores_.at(SceneLayerStore::camera)->node();
        if (plane.geometry)
            plane.geometry->shaderValues[key] = value;
    });
}

// Hides the plane's node rather than its container, so the layout's moves and fades go on
// underneath and the camera reappears in the state they have reached.
void SceneRenderer::setCameraVisible(bool visible)
{
    renderQueueAsync([this, visible] { layerStores_.at(SceneLayerStore::camera)->node()->hidden = !visible; });
}

void SceneRenderer::setBackgroundImage(const QImage& image)
{
    // Copied into the task: the caller's image may change after this returns.
    QImage picture = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A null image clears the background's contents instead of setting an empty picture.
    renderQueueAsync([this, picture] {
        SceneMaterial& background = *scene_->background();
        if (picture.isNull())
            background.setContents(SceneMaterial::None{});
        else
            background.setContents(picture);
    });
}

void SceneRenderer::setCameraLUT(const std::optional<SceneFilter>& lut)
{
    renderQueueAsync([this, lut] {
        TexturedNodeStore& store = *layerStores_.at(SceneLayerStore::camera);
        // The store must hold the new value before applyLUT, which takes no argument. An empty
        // optional replaces the former filter as well.
        store.lut = lut;
        store.applyLUT();
    });
}

} // namespace vantle
