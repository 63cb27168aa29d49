/*
 * Owns the program scene, feeds it frames and changes, and renders it into pooled output frames.
 * The constructor builds everything on the render queue and waits, so later calls find every
 * required node and layer in place. Per-frame setters put pictures on the layer stores;
 * renderFrame then moves all time-driven parts to one instant, draws, and publishes the result
 * through an atomic pointer. Calls from the main thread capture plain values and submit a task, so
 * nodes are touched on the render queue alone. Changes submitted this way show in the first frame
 * rendered after their task has run.
 */
#include "app/render/SceneRenderer.h"

#include "app/render/ProgramScene.h"
#include "app/render/RenderQueue.h"
#include "app/shell/AppState.h"
#include "app/shell/Presentable.h"
#include "app/shell/Presentation.h"
#include "app/shell/PresentingHost.h"
#include "app/shell/Settings.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/dispatch/MainQueue.h"

#include <QDateTime>
#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

#include <atomic>
#include <chrono>

namespace vantle {

namespace {

// A function-local static is built on first use, whichever thread comes first. The atomic shared
// pointer lets a sound be installed while the render queue plays one: the player's own reference
// keeps the old function alive until it returns.
std::atomic<std::shared_ptr<const SceneRenderer::CompletionSound>>& completionSound()
{
    static std::atomic<std::shared_ptr<const SceneRenderer::CompletionSound>> sound;
    return sound;
}

} // namespace

void SceneRenderer::installCompletionSound(CompletionSound sound)
{
    // An empty function is stored as a null pointer, so the reader needs a single test before
    // calling.
    completionSound().store(sound ? std::make_shared<const CompletionSound>(std::move(sound)) : nullptr);
}

SceneRenderer::Clock SceneRenderer::monotonicClock()
{
    return [] {
        using namespace std::chrono;
        // The clock's starting point is arbitrary, so only differences between two readings mean
        // anything; it can't be mixed with wall-clock time.
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    };
}

// The clock must be callable, as set-up already reads it. The drawer may be null.
SceneRenderer::SceneRenderer(std::unique_ptr<SceneFrameDrawer> drawer, Clock clock)
    : drawer_(std::move(drawer)), clock_(std::move(clock))
{
    renderQueue().sync([this] { setUp(); });
}

SceneRenderer::~SceneRenderer()
{
    *alive_ = false;
    // The service is withdrawn only if it is this renderer; another one installed in the meantime
    // stays.
    if (SceneRendererService* installed = &SceneRendererService::shared(); installed == this)
        SceneRendererService::install(nullptr);
    // Work already submitted for this renderer runs before it goes; the scene and the
    // drawer (and its GL context) are released on the render queue they belong to.
    renderQueue().sync([this] {
        layerStores_.clear();
        clockFace_.reset();
        scene_.reset();
        drawer_.reset();
    });
}

// A missing node ends the process, so callers use the result without a null check. Without
// `recursively` the node must be a direct child of the root.
std::shared_ptr<SceneNode> SceneRenderer::requireNode(const char* name, bool recursively)
{
    auto found = scene_->root()->childNamed(QString::fromLatin1(name), recursively);
    if (!found)
        qFatal("Program scene has no node \"%s\"", name);
    return found;
}

void SceneRenderer::setUp()
{
    assertOnRenderQueue();
    scene_ = ProgramScene::make();

    auto pov = requireNode("pov-camera", false);
    scene_->setPointOfView(pov);
    layerTemplate_ = requireNode("template-plane", true);
    foregroundReference_ = requireNode("foreground-reference", true);
    foregroundReferenceFlipped_ = requireNode("foreground-reference-flipped", true);
    pictureInPictureReference_ = requireNode("pip-template", true);
    chromaOverlayTemplate_ = requireNode("chroma-overlay-template", true);
    clockPlane_ = requireNode("clock", true);
    // These nodes serve as templates and position references, or wait until they are needed, so
    // none of them may show in the first frame.
    for (const auto& hidden : {layerTemplate_, foregroundReference_, foregroundReferenceFlipped_,
                               pictureInPictureReference_, chromaOverlayTemplate_, clockPlane_})
        hidden->hidden = true;
    clockTimeText_ = clockPlane_->childNamed(QStringLiteral("time-remaining"), false);
    if (!clockTimeText_)
        qFatal("Program scene has no node \"time-remaining\"");
    shrinkableLayers_ = requireNode("shrinkable-layers", false);
    debugText_ = requireNode("debug-text", false);
    debugCube_ = requireNode("debug-cube", true);
    debugCube_->hidden = true;

    // Drops whatever text the scene was built with, so the debug text starts out blank.
    if (debugText_->geometry)
        if (auto* text = std::get_if<TextShape>(&debugText_->geometry->shape))
            text->text.clear();

    for (SceneLayerStore layer : allSceneLayerStores) {
        // These three layers hang under the shrinkable node, so a transform on that node moves
        // them together; the others sit under the root and are unaffected by it.
        const bool shrinkable = layer == SceneLayerStore::camera || layer == SceneLayerStore::sharedContent
                                || layer == SceneLayerStore::slide;
        SceneNode& parent = shrinkable ? *shrinkableLayers_ : *scene_->root();
        layerStores_[layer] = std::make_unique<TexturedNodeStore>(layer, *layerTemplate_, parent);
    }
    // These layers start without a picture. The overlay is revealed by setWatermarkImage, the
    // pencil and slide layers by their per-frame setters.
    for (SceneLayerStore layer :
         {SceneLayerStore::overlay, SceneLayerStore::pencil, SceneLayerStore::slide, SceneLayerStore::watermark})
        layerStores_[layer]->node()->hidden = true;

    // No pool exists yet, so passing the current storage back in doesn't return early but creates
    // the first pool.
    setOutputStorage(outputStorage_);

    clockFace_ = std::make_unique<ClockFace>(clockPlane_, clockTimeText_, [] {
        // The completion sound belongs to the audio engine, which plays the application's
        // sounds.
        logLine(QStringLiteral("SceneRenderer: timer completed"));
        if (const auto sound = completionSound().load()) (*sound)();
    });
    // Adding half a second before taking the whole second rounds to the nearest one: 7.6 s gives
    // 8, while 7.4 s gives 7. The monotonic time passed along ties that second to the clock the
    // scene runs on.
    const int second = QDateTime::currentDateTime().addMSecs(500).time().second();
    clockFace_->sync(second, clock_());

    // Needs the scene and the shrinkable node, so it comes after both. Zero amounts start the
    // picture outside demo mode.
    demoScene_ = std::make_unique<DemoScene>(*scene_, shrinkableLayers_);
    demoScene_->setDemoModeAmount(0);
    demoScene_->setIPadAmount(0);
    demoTeleprompterSize_ = demoScene_->teleprompterImageSize();
}

void SceneRenderer::subscribeToState()
{
    MainQueue::precondition("SceneRenderer::subscribeToState");
    Presentation& presentation = Presentation::shared();
    presentation.changeTriggeringLayout.sink(this, [this](const SceneLayout& layout) { presentationLayoutChanged(layout); });
    presentation.sinkCurrentPresentingHost(this, [this](PresentingHost* const& host) { presentingHostChanged(host); });
    Settings::shared().demoMode.sink(this, [this](const bool& on) { demoModeChanged(on); });
    Settings::shared().debugCameraExtension.sink(this, [this](const bool& on) {
        // The value is captured, so the task doesn't read the setting from the render queue.
        renderQueueAsync([this, on] { debugCube_->hidden = !on; });
    });
    // The slide follows the shared content's pan and zoom, undone on its texture.
    AppState::shared().sinkSharedContentTransform(this, [this](const AffineTransform& transform) {
        // Undoing the transform on the texture means, for example, that a shared-content scale of
        // 2 becomes 0.5 in the slide's texture coordinates.
        const AffineTransform inverse = transform.inverted();
        renderQueueAsync([this, inverse] {
            auto& material = *layerStores_.at(SceneLayerStore::slide)->node()->material;
            material.contentsTransform = inverse;
            // The transform is assigned directly, not through setContents, so the revision has to
            // be raised by hand for the renderer to notice.
            ++material.revision;
        });
    });
}

// --- Per frame -----------------------------------------------------------------------------

Scene& SceneRenderer::scene()
{
    assertOnRenderQueue();
    return *scene_;
}

TexturedNodeStore* SceneRenderer::layerStore(SceneLayerStore layer)
{
    assertOnRenderQueue();
    auto it = layerStores_.find(layer);
    // A layer without a store gives null here, whereas the setters below use at(), which throws.
    return it == layerStores_.end() ? nullptr : it->second.get();
}

std::shared_ptr<SceneNode> SceneRenderer::node(const QString& name) const
{
    assertOnRenderQueue();
    return scene_->root()->childNamed(name, true);
}

ClockFace& SceneRenderer::clockFace()
{
    assertOnRenderQueue();
    return *clockFace_;
}

DemoScene& SceneRenderer::demoScene()
{
    assertOnRenderQueue();
    return *demoScene_;
}

bool SceneRenderer::drawFromViewpoint(const std::shared_ptr<SceneNode>& viewpoint, PixelBuffer& frame)
{
    assertOnRenderQueue();
    // A viewpoint needs its own camera; without this test the call would have nothing to look
    // through.
    if (!drawer_ || !viewpoint || !viewpoint->camera)
        return false;
    // The scene has a single point of view, so it is borrowed for this draw and put back whether
    // or not the draw succeeded. Actions are not advanced: the preview shows the scene as the last
    // advance left it.
    const auto programViewpoint = scene_->pointOfView();
    scene_->setPointOfView(viewpoint);
    const bool drawn = drawer_->draw(*scene_, frame);
    scene_->setPointOfView(programViewpoint);
    return drawn;
}

void SceneRenderer::setBeforeRender(std::function<void(double)> hook)
{
    assertOnRenderQueue();
    beforeRender_ = std::move(hook);
}

void SceneRenderer::setCameraFrame(const PixelBufferRef& frame)
{
    assertOnRenderQueue();
    // The final argument asks for a texture copy, always here, while shared content leaves that
    // choice to its source.
    if (frame)
        layerStores_.at(SceneLayerStore::camera)->update(frame, std::nullopt, std::nullopt, true);
}

void SceneRenderer::setSharedContent(const std::shared_ptr<Presentable>& item)
{
    assertOnRenderQueue();
    TexturedNodeStore& store = *layerStores_.at(SceneLayerStore::sharedContent);
    // Asks the source exactly once per call, since each request is for its next frame.
    PixelBufferRef frame = item ? item->nextPixelBuffer() : nullptr;
    if (!frame) {
        store.node()->hidden = true;
        return;
    }
    // A source without an opacity passes none on, which is different from passing 0.
    std::optional<float> opacity;
    if (auto value = item->opacity())
        opacity = float(*value);
    store.update(frame, item->videoTransform(), opacity, item->needsTextureCopy());
}

void SceneRenderer::setDrawingFrame(const PixelBufferRef& frame, bool hidden)
{
    assertOnRenderQueue();
    TexturedNodeStore& store = *layerStores_.at(SceneLayerStore::pencil);
    store.update(frame, std::nullopt, std::nullopt, true);
    // Set after the update, so the caller's flag has the last word on visibility.
    store.node()->hidden = hidden;
}

void SceneRenderer::setSlideFrame(const PixelBufferRef& frame, bool visible)
{
    assertOnRenderQueue();
    TexturedNodeStore& store = *layerStores_.at(SceneLayerStore::slide);
    // Without a frame the layer is cleared and `visible` is not looked at.
    if (!frame) {
        store.clear();
        return;
    }
    store.setFrame(frame);
    store.node()->hidden = !visible;
}

void SceneRenderer::setOutputStorage(PixelBuffer::Storage storage)
{
    assertOnRenderQueue();
    // Asking again for the storage in use keeps the pool and its frames. A change replaces the
    // pool but leaves the published frame in place until the next successful render.
    if (outputPool_ && storage == outputStorage_)
        return;
    outputStorage_ = storage;
    // The frames drawn, the one published and those its readers hold, with room to spare.
    outputPool_ = std::make_unique<PixelBufferPool>(PixelGeometry{PixelFormat::BGRA, textureWidth, textureHeight}, 3,
                                                    8, storage);
    // A pool that could not create even one frame is fatal at once, rather than at the first
    // render.
    if (outputPool_->liveCount() == 0)
        qFatal("No pixel buffer");
}

void SceneRenderer::render()
{
    renderFrame(false);
}

bool SceneRenderer::renderIfChanged()
{
    return renderFrame(true);
}

void SceneRenderer::warmUp()
{
    assertOnRenderQueue();
    if (!drawer_)
        return;
    // Only the scene's actions are advanced. The clock face, the demo scene and the before-render
    // hook are left alone, as are the published frame and the record of what it shows.
    scene_->advance(clock_());
    // Created outside the pool, so warming up doesn't use up an output frame.
    if (const PixelBufferRef frame = PixelBuffer::create({PixelFormat::BGRA, textureWidth, textureHeight}, outputStorage_))
        drawer_->draw(*scene_, *frame);
}

bool SceneRenderer::renderFrame(bool onlyIfChanged)
{
    assertOnRenderQueue();
    // Read once and handed to every part, so that all movements in a frame belong to the same
    // instant.
    const double time = clock_();
    // Demo frames and the hook come before the advance and before the look is taken, so whatever
    // they change is part of this frame and counts as a change.
    if (demoMode_)
        updateDemoFrames();
    if (beforeRender_)
        beforeRender_(time);
    // Every fade and move is a function of the time, so each frame shows the actions where
    // they are now, and a frame after their end shows them settled.
    scene_->advance(time);
    clockFace_->advance(time);
    demoScene_->advance(time);

    // Taken after everything has moved, so it describes exactly what a draw would show now.
    SceneLook look = SceneLook::of(*scene_);
    // Skipping needs a recorded look, a published frame and an equal look. On the first call, or
    // after a failed draw, there is no recorded look, so the scene is drawn even if nothing moved.
    if (onlyIfChanged && drawnLook_ && outputPixelBuffer_.load() && look.sameAs(*drawnLook_))
        return false;

    PixelBufferRef target = outputPool_->acquire();
    // Readers holding every pooled frame must not cost the program a frame.
    if (!target)
        target = PixelBuffer::create(outputPool_->geometry(), outputStorage_);
    if (!drawer_ || !target)
        return false;
    if (!drawer_->draw(*scene_, *target)) {
        // Forgetting the look makes the next renderIfChanged try again even if the scene stands
        // still. The previously published frame stays available.
        drawnLook_.reset();
        return false;
    }
    // Published only once drawing has succeeded, so a reader gets either the previous complete
    // frame or this one. The look is recorded with it, to keep the two in step.
    outputPixelBuffer_.store(target);
    drawnLook_ = std::move(look);
    return true;
}

// --- Clock face, corner image, presenting host ---------------------------------------------

void SceneRenderer::syncClockFaceTime()
{
    // Rounded to the nearest second as at set-up. The wall-clock second is read here, the
    // monotonic time when the task runs.
    const int second = QDateTime::currentDateTime().addMSecs(500).time().second();
    renderQueueAsync([this, second] { clockFace_->sync(second, clock_()); });
}

void SceneRenderer::resetClockFace()
{
    renderQueueAsync([this] { clockFace_->reset(); });
}

void SceneRenderer::updateClockFace(qint64 secondsRemaining, const QString& text)
{
    // The flag changes at once, before the task runs, so isClockPlaneHidden answers for the latest
    // request. At 0 seconds it keeps its value: a finished countdown doesn't count as hidden until
    // hideClockPlane is called.
    if (secondsRemaining >= 1)
        clockPlaneHidden_ = false;
    renderQueueAsync([this, secondsRemaining, text] { clockFace_->update(secondsRemaining, text, clock_()); });
}

void SceneRenderer::hideClockPlane()
{
    clockPlaneHidden_ = true;
    renderQueueAsync([this] { clockFace_->hide(); });
}

void SceneRenderer::setWatermarkImage(const QImage& image)
{
    // The image is copied into the task: the caller's image may change after this returns.
    QImage picture = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    renderQueueAsync([this, picture] {
        // The picture goes on the overlay layer; the separate watermark layer is not touched.
        SceneNode& plane = *layerStores_.at(SceneLayerStore::overlay)->node();
        // Sizing and pinning need a plane's width and height, so with any other geometry nothing
        // is changed.
        auto* shape = plane.geometry ? std::get_if<PlaneShape>(&plane.geometry->shape) : nullptr;
        if (!shape)
            return;
        if (plane.material) {
            if (picture.isNull())
                plane.material->setContents(SceneMaterial::None{});
            else
                plane.material->setContents(picture);
        }
        if (!picture.isNull()) {
            // Sized in points (device-independent pixels), 1080 of them per scene unit, and
            // pinned by its top-right corner to the frame's. The plane is not scaled by
            // aspect: it carries the picture's own proportions.
            const QSizeF points = picture.deviceIndependentSize();
            // A picture of 270 by 108 points becomes 0.25 by 0.1 scene units. Both sides are
            // divided by the height, which keeps the proportions.
            shape->width = float(points.width() / textureHeight);
            shape->height = float(points.height() / textureHeight);
            // The scale depends on the plane's depth, so it must be known before the position is
            // worked out from it.
            plane.scale = QVector3D(1, 1, 1) * ProgramScene::depthCompensation(plane.position.z());
            const float k = plane.scale.x();
            plane.position.setX(ProgramScene::frameHalfWidth - shape->width * k / 2);
            // The plane is placed by its centre, so half its scaled size is taken off the frame's
            // edge: height 0.1 at scale 1 gives y = 0.45, with the top edge at 0.5.
            plane.position.setY(0.5f - shape->height * k / 2);
        }
        // Set last, so a plane is revealed only with its new picture and size. A null image hides
        // it and leaves the old size and position.
        plane.hidden = picture.isNull();
    });
}

void SceneRenderer::presentingHostChanged(PresentingHost* host)
{
    logLine(QStringLiteral("Current presenting host ")
            + (host ? QStringLiteral("0x%1").arg(quintptr(host), 0, 16) : QStringLiteral("nil")));
    // Only whether a host exists goes into the task; the host itself could be gone by the time the
    // task runs.
    const bool present = host != nullptr;
    renderQueueAsync([this, present] {
        SceneNode& plane = *layerStores_.at(SceneLayerStore::sharedContent)->node();
        // A zero-length fade is settled inside runAction, so the change is complete when the task
        // ends. It works apart from the hidden flag, which setSharedContent sets when there is no
        // frame.
        plane.runAction(present ? SceneAction::fadeIn(0) : SceneAction::fadeOut(0), clock_());
    });
}

namespace {

const char* shaderModifierName(ShaderModifier modifier)
{
    switch (modifier) {
    case ShaderModifier::ChromaKey: return "chromaKey";
    case ShaderModifier::CircleMask: return "circleMask";
    case ShaderModifier::ClockFace: return "clockFace";
    }
    // Reached only by a value outside the enumeration.
    return "";
}

// Describes a node and, by recursion, its subtree. Positions, rotations, scales and opacities are
// the node's own, relative to its parent, so a reader must combine them down the tree to get world
// values.
Json nodeJson(const SceneNode& node)
{
    Json json = Json::object();
    json["name"] = node.name;
    json["position"] = {node.position.x(), node.position.y(), node.position.z()};
    // The quaternion's scalar part comes first, then x, y and z.
    json["rotation"] = {node.rotation.scalar(), node.rotation.x(), node.rotation.y(), node.rotation.z()};
    json["scale"] = {node.scale.x(), node.scale.y(), node.scale.z()};
    json["opacity"] = node.opacity;
    json["hidden"] = node.hidden;
    if (node.geometry) {
        Json geometry = Json::object();
        // A shape that is neither plane nor text still gets a geometry entry, holding just its
        // shader modifiers.
        if (const auto* plane = std::get_if<PlaneShape>(&node.geometry->shape)) {
            geometry["plane"] = {plane->width, plane->height};
        } else if (const auto* text = std::get_if<TextShape>(&node.geometry->shape)) {
            geometry["text"] = text->text;
            geometry["height"] = text->height;
        }
        Json modifiers = Json::array();
        for (ShaderModifier modifier : node.geometry->shaderModifiers)
            modifiers.push_back(shaderModifierName(modifier));
        geometry["shaderModifiers"] = modifiers;
        json["geometry"] = geometry;
    }
    // The key is left out for nodes without a camera, while "children" is always written, even
    // when empty.
    if (node.camera)
        json["camera"] = {{"fieldOfView", node.camera->fieldOfView}};
    Json children = Json::array();
    for (const auto& child : node.children())
        children.push_back(nodeJson(*child));
    json["children"] = children;
    return json;
}

} // namespace

void SceneRenderer::captureSceneAsFile(CaptureDone done)
{
    const QString name = QStringLiteral("Vantle Capture ")
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"))
                         + QStringLiteral(".json");
    const QString path = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation)).filePath(name);
    renderQueueAsync([this, path, done = std::move(done)] {
        // The node tree as it is in this frame; the file is written whole or not at all.
        const std::string text = Json{{"scene", nodeJson(*scene_->root())}}.dump(2);
        QSaveFile file(path);
        // The chain stops at the first failure, so commit is reached only when every byte was
        // written. Without a commit, QSaveFile drops its temporary file and leaves nothing at the
        // path.
        bool written = file.open(QIODevice::WriteOnly) && file.write(text.data(), qint64(text.size())) == qint64(text.size())
                       && file.commit();
        if (!written)
            logLine(QStringLiteral("Hit error writing ") + path + QStringLiteral(": ") + file.errorString());
        // The result is delivered on the main queue for failure too, as an empty optional. The
        // task doesn't capture the renderer, so it can still run after the renderer is gone.
        MainQueue::async([done, path, written] {
            if (done)
                done(written ? std::optional<QString>(path) : std::nullopt);
        });
    });
}

} // namespace vantle
