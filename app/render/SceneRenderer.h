// Composes the program picture: one scene in which the main camera, the shared content,
// the slide, the drawing app's strokes and the corner image are textured planes. Each
// tick of the frame clock hands it the newest frames and asks it to render into a free
// frame of its pool of output frames, which it publishes as outputPixelBuffer(). A frame
// is drawn into again only once nobody holds it any more, so whoever takes the published
// frame (the frame clock's sink) may keep it without a copy.
//
// The scene is confined to the render queue. The per-frame operations run there and check
// it; the main-thread operations (layouts, camera look, clock face, corner image,
// visibility) read what they need of main-thread state on the main thread and submit the
// change to the render queue, where it acts on the nodes.
#pragma once

#include "app/model/PictureInPictureType.h"
#include "app/render/ClockFace.h"
#include "app/render/DemoScene.h"
#include "app/render/SceneFrameDrawer.h"
#include "app/render/SceneLayerStore.h"
#include "app/render/SceneLook.h"
#include "app/render/TexturedNodeStore.h"
#include "app/shell/SceneLayout.h"
#include "app/shell/SceneRendererService.h"
#include "platform/media/PixelBufferPool.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QObject;

namespace vantle {

class Presentable;
class PresentingHost;
class SourceConfiguration;

class SceneRenderer : public QObject, public SceneRendererService {
    Q_OBJECT
public:
    static constexpr int textureHeight = 1080;
    static constexpr int textureWidth = textureHeight * 16 / 9;
    static constexpr double layoutTransitionDuration = 0.3;
    static constexpr double cameraFadeDuration = 0.3;

    // Seconds on a monotonic clock; the scene's actions run on it.
    using Clock = std::function<double()>;
    static Clock monotonicClock();

    // Plays the countdown's completion sound once, without waiting for its end; called on
    // the render queue. Installed by the composition root over the audio engine; without
    // one the completion is only logged.
    using CompletionSound = std::function<void()>;
    static void installCompletionSound(CompletionSound sound);

    // The process-wide renderer, drawing on the GPU, made on first use (from any thread)
    // and subscribed to the presentation and the settings.
    static SceneRenderer& shared();

    // Builds the scene and its layers (on the render queue; waits for it). A renderer
    // without a drawer composes the scene but leaves its output frames untouched.
    explicit SceneRenderer(std::unique_ptr<SceneFrameDrawer> drawer, Clock clock = monotonicClock());
    ~SceneRenderer() override;

    // Follows the presentation's layout and presenting host, and the camera-extension
    // debug setting. Main thread; once.
    void subscribeToState();

    // --- Per frame, render queue only ----------------------------------------------------
    // A frame shows on the camera layer; none keeps what it showed.
    void setCameraFrame(const PixelBufferRef& frame);
    // The source's next frame, with its transform and opacity; no source or no frame
    // hides the shared content.
    void setSharedContent(const std::shared_ptr<Presentable>& item);
    // The drawing app's frame (none hides the plane), then the plane's hidden flag.
    void setDrawingFrame(const PixelBufferRef& frame, bool hidden);
    // The rendered slide, shown while `visible`; the slide renderer calls this whenever
    // its picture changed.
    void setSlideFrame(const PixelBufferRef& frame, bool visible);
    // Renders into a free output frame and publishes it.
    void render();
    // The same, unless the scene would draw what the last frame drawn shows: then the
    // published frame stays as it is and no frame is taken. True when a frame was drawn.
    bool renderIfChanged();
    // Draws the scene as it is now into a frame nobody sees: the work of a first frame
    // (the GPU context, the planes' shaders, lookup tables, the first matte) is then done.
    // The next render composes as it would have.
    void warmUp();
    // The storage of the output frames from the next render on (shared memory for a sink
    // that hands frames to another process); ordinary memory until told otherwise.
    void setOutputStorage(PixelBuffer::Storage storage);

    // The last rendered frame, none before the first; any thread. Never drawn into again
    // while anyone holds it.
    PixelBufferRef outputPixelBuffer() const { return outputPixelBuffer_.load(); }

    // The scene and its layers, for the render queue (the demo scene, the preview, tests).
    Scene& scene();
    TexturedNodeStore* layerStore(SceneLayerStore layer);
    std::shared_ptr<SceneNode> node(const QString& name) const;
    ClockFace& clockFace();
    DemoScene& demoScene();
    double now() const { return clock_(); }
    // Draws the scene as seen from `viewpoint` (a node with a camera, which needs no
    // place in the scene) into `frame`, leaving the output frames alone; false when nothing
    // could be drawn. For previews.
    bool drawFromViewpoint(const std::shared_ptr<SceneNode>& viewpoint, PixelBuffer& frame);
    // Called with the render time before each frame is drawn, while set.
    void setBeforeRender(std::function<void(double now)> hook);

    // --- Main thread ---------------------------------------------------------------------
    void setWatermarkImage(const QImage& image) override;
    void updateMainCameraLayer(SceneLayout layout, PictureInPictureType pictureInPicture) override;
    void resetClockFace() override;
    void updateClockFace(qint64 secondsRemaining, const QString& text) override;
    bool isClockPlaneHidden() const override { return clockPlaneHidden_; }
    void hideClockPlane() override;
    void captureSceneAsFile(CaptureDone done) override;

    void presentationLayoutChanged(SceneLayout layout);
    void presentingHostChanged(PresentingHost* host);
    // Glides the shared-content or slide layer into (aside 3D) or out of the aside.
    void transitionLayer(SceneLayerStore layer, SceneLayout layout, double duration);
    void setCameraVisible(bool visible);
    // The main camera's lookup table (a filter made from its table), or none.
    void setCameraLUT(const std::optional<SceneFilter>& lut);
    // The picture behind the keyed camera: the scene's background, filling the frame; a
    // null image clears it.
    void setBackgroundImage(const QImage& image);
    // The chroma key on the camera plane when `configuration` (else the main camera's)
    // keys, otherwise no shader modifiers at all.
    void updateCameraShaderModifiers(const std::shared_ptr<SourceConfiguration>& configuration = nullptr);
    void setCameraShaderValue(const QVariant& value, const QString& key);
    // The clock face's "timeOffset" from the wall clock, then resetClockFace().
    void syncClockFaceTime();

    // Demo mode: `on` (the setting's new value, before it is stored) shrinks the layers and
    // shows the live document window (`window`, else the focused or last registered
    // document's) beside them; off brings the picture back. With no document window demo
    // mode is refused: the line says why and the setting is switched off again.
    void demoModeChanged(bool on, QObject* window = nullptr);

    // What the camera plane's geometry gets for a configuration: its shader modifiers and
    // their values. Read on the main thread.
    struct CameraShading {
        bool chromaKey = false;
        std::map<QString, QVariant> values;
    };
    static CameraShading cameraShading(const std::shared_ptr<SourceConfiguration>& configuration);

    // Render queue: the layout state the camera layer was last laid out for.
    std::optional<SceneLayout> currentLayout() const { return currentLayout_; }
    std::optional<PictureInPictureType> currentPictureInPictureType() const { return currentPictureInPictureType_; }

private:
    void setUp();
    bool renderFrame(bool onlyIfChanged);
    void applyCameraLayout(SceneLayout layout, PictureInPictureType pictureInPicture, const CameraShading& shading);
    void applyCameraShading(const CameraShading& shading);
    void applyLayerTransition(SceneLayerStore layer, SceneLayout layout, double duration, bool asideOnLeft);
    void applyCircleMask(SceneNode& container);
    std::shared_ptr<SceneNode> requireNode(const char* name, bool recursively);

    std::unique_ptr<SceneFrameDrawer> drawer_;
    Clock clock_;

    // Render queue.
    std::shared_ptr<Scene> scene_;
    std::shared_ptr<SceneNode> foregroundReference_;
    std::shared_ptr<SceneNode> foregroundReferenceFlipped_;
    std::shared_ptr<SceneNode> layerTemplate_;
    std::shared_ptr<SceneNode> pictureInPictureReference_;
    std::shared_ptr<SceneNode> chromaOverlayTemplate_;
    std::shared_ptr<SceneNode> clockPlane_;
    std::shared_ptr<SceneNode> clockTimeText_;
    std::shared_ptr<SceneNode> shrinkableLayers_;
    std::shared_ptr<SceneNode> debugText_;
    std::shared_ptr<SceneNode> debugCube_;
    std::map<SceneLayerStore, std::unique_ptr<TexturedNodeStore>> layerStores_;
    std::unique_ptr<ClockFace> clockFace_;
    std::optional<SceneLayout> currentLayout_;
    std::optional<PictureInPictureType> currentPictureInPictureType_;
    std::unique_ptr<PixelBufferPool> outputPool_;
    PixelBuffer::Storage outputStorage_ = PixelBuffer::Storage::Memory;
    // What the published frame shows; none until a frame is drawn.
    std::optional<SceneLook> drawnLook_;
    std::function<void(double)> beforeRender_;
    std::unique_ptr<DemoScene> demoScene_;
    void updateDemoFrames();
    void requestDemoCapture();

    std::atomic<PixelBufferRef> outputPixelBuffer_;
    // Main thread: what the clock face was last told, for the presentation clock.
    std::atomic<bool> clockPlaneHidden_{true};
    // Demo mode: on (render queue reads it each frame), the window it shows (main thread),
    // and whether a capture of it is already queued (one at a time, whatever the rate).
    std::atomic<bool> demoMode_{false};
    QPointer<QObject> demoWindow_;   // inside the window shown
    std::atomic<bool> demoCapturePending_{false};
    QSize demoTeleprompterSize_;   // set once at set-up
    // Main thread: false once the renderer is going, for main-queue work still queued.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace vantle
