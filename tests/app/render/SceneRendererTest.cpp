/*
 * Drives a SceneRenderer with a clock moved by hand and a drawer that records each frame instead
 * of painting it, then checks the scene's nodes. Changes are submitted from the test thread or
 * from inside onRenderQueue, and take effect on the render queue. A check therefore runs inside
 * onRenderQueue or after a call to it, since that call waits for the work queued earlier. Tests of
 * animations submit a change, move the clock with renderAfter, then read position, scale and
 * opacity from the layer's container or its plane. The shading and death tests at file level use
 * no fixture, because one calls a static function and the other must build its renderer in the
 * dying process.
 */
#include "app/render/SceneRenderer.h"

#include "app/render/ProgramScene.h"
#include "app/render/WindowGrab.h"
#include "app/shell/Presentable.h"
#include "app/shell/Settings.h"
#include "SceneTestSupport.h"
#include "platform/core/Json.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QVector2D>

#include <gtest/gtest.h>

#include <set>

using namespace vantle;
using vantle::test::onRenderQueue;

namespace {

// The pixels are left unwritten here: tests look at the buffer's identity, geometry or presence,
// not at its picture.
PixelBufferRef frameOf(int width, int height)
{
    return PixelBuffer::create({PixelFormat::BGRA, width, height});
}

// A source whose frame the test can take away at any time: a null `frame` stands for a source with
// nothing to show. The opacity is 0.75 rather than 1 so that a test can tell it apart from a
// node's ordinary full opacity.
class FrameSource : public Presentable {
public:
    QString presentationIdentifier() const override { return QStringLiteral("test"); }
    PixelBufferRef nextPixelBuffer() override { return frame; }
    std::optional<double> opacity() const override { return 0.75; }
    PixelBufferRef frame;
};

// The renderer owns the drawer, so `drawer` is only a borrowed pointer that dies with it. `frames`
// shares ownership of the record, which therefore stays readable whatever happens to the drawer.
struct RendererFixture : ::testing::Test {
    test::ManualClock clock;
    test::RecordingDrawer* drawer = nullptr;
    std::shared_ptr<std::vector<test::RecordingDrawer::Frame>> frames;
    std::unique_ptr<SceneRenderer> renderer;

    void SetUp() override
    {
        auto recording = std::make_unique<test::RecordingDrawer>();
        // Both the pointer and the shared record have to be taken before the move below empties
        // `recording`.
        drawer = recording.get();
        frames = recording->frames;
        renderer = std::make_unique<SceneRenderer>(std::move(recording), clock.function());
    }
    void TearDown() override { renderer.reset(); }

    // Lets the changes submitted so far start, then renders one frame `seconds` later.
    test::RecordingDrawer::Frame renderAfter(double seconds)
    {
        // The empty job waits until changes queued so far have run and taken their start time from
        // the clock. Without it a change could start after the advance and still be at its
        // beginning when the frame is drawn.
        onRenderQueue([] {});
        clock.advance(seconds);
        onRenderQueue([&] { renderer->render(); });
        // Reading the record here is in order because the sync above has finished; the frame just
        // rendered is the last one.
        return frames->back();
    }
    // The container carries what a layout changes: position, scale and opacity. The node is looked
    // up on the render queue, and the shared pointer lets a test fetch it once and read it again
    // after later frames.
    std::shared_ptr<SceneNode> container(SceneLayerStore layer)
    {
        std::shared_ptr<SceneNode> node;
        onRenderQueue([&] { node = renderer->layerStore(layer)->containerNode(); });
        return node;
    }
    // The plane carries what is drawn: material, geometry, shader modifiers and the hidden flag.
    // It is a different node from the container, so its opacity and the container's are separate
    // values.
    std::shared_ptr<SceneNode> plane(SceneLayerStore layer)
    {
        std::shared_ptr<SceneNode> node;
        onRenderQueue([&] { node = renderer->layerStore(layer)->node(); });
        return node;
    }
};

// The tolerance bounds the length of the difference vector, not each component on its own.
bool near(QVector3D a, QVector3D b, float tolerance = 1e-4f) { return (a - b).length() <= tolerance; }

} // namespace

TEST_F(RendererFixture, SetUpShowsCameraAndSharedContentOnlyAndNoFrameYet)
{
    // Checked before any render: the output buffer is null until a first frame has been drawn.
    EXPECT_FALSE(renderer->outputPixelBuffer());
    onRenderQueue([&] {
        EXPECT_FALSE(renderer->layerStore(SceneLayerStore::camera)->node()->hidden);
        EXPECT_FALSE(renderer->layerStore(SceneLayerStore::sharedContent)->node()->hidden);
        for (SceneLayerStore hidden : {SceneLayerStore::slide, SceneLayerStore::pencil, SceneLayerStore::overlay,
                                       SceneLayerStore::watermark})
            EXPECT_TRUE(renderer->layerStore(hidden)->node()->hidden) << qPrintable(rawValue(hidden));
        for (const char* name : {"template-plane", "foreground-reference", "foreground-reference-flipped", "pip-template",
                                 "chroma-overlay-template", "clock", "debug-cube"})
            EXPECT_TRUE(renderer->node(QString::fromLatin1(name))->hidden) << name;
        // The camera hangs below the node that demo mode scales, while the drawing layer hangs
        // straight from the root.
        EXPECT_EQ(renderer->layerStore(SceneLayerStore::camera)->containerNode()->parent(),
                  renderer->node(QStringLiteral("shrinkable-layers")).get());
        EXPECT_EQ(renderer->layerStore(SceneLayerStore::pencil)->containerNode()->parent(), renderer->scene().root().get());
        // The layout is an optional that stays empty until updateMainCameraLayer has run, so the
        // first call always counts as a change.
        EXPECT_FALSE(renderer->currentLayout());
    });
}

TEST_F(RendererFixture, AnOutputFrameIsDrawnIntoAgainOnlyOnceNobodyHoldsIt)
{
    // Every frame handed out stays as drawn while its holder keeps it; once let go, it is
    // drawn into again rather than a new one made.
    std::vector<PixelBufferRef> held;
    for (int i = 0; i < 4; ++i) {
        onRenderQueue([&] { renderer->render(); });
        // Keeping the reference is what stops the renderer from drawing into this buffer again, so
        // four renders need four buffers.
        held.push_back(renderer->outputPixelBuffer());
    }
    std::set<const PixelBuffer*> distinct;
    for (const auto& frame : held) {
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->geometry(), (PixelGeometry{PixelFormat::BGRA, 1920, 1080}));
        EXPECT_EQ(frame->storage(), PixelBuffer::Storage::Memory);
        distinct.insert(frame.get());
    }
    // A set drops repeated pointers, so equal sizes mean that no buffer was handed out twice.
    EXPECT_EQ(distinct.size(), held.size());
    ASSERT_EQ(frames->size(), held.size());
    for (std::size_t i = 0; i < held.size(); ++i) EXPECT_EQ((*frames)[i].target, held[i].get()) << i;

    // `distinct` holds plain addresses and keeps nothing alive, so this drops the last references
    // the test has.
    held.clear();
    onRenderQueue([&] { renderer->render(); });
    EXPECT_TRUE(distinct.count(frames->back().target)) << "a let-go frame is drawn into again";

    // Frames for another process are drawn in shared memory from the next render on.
    onRenderQueue([&] {
        renderer->setOutputStorage(PixelBuffer::Storage::SharedMemory);
        renderer->render();
    });
    EXPECT_EQ(renderer->outputPixelBuffer()->storage(), PixelBuffer::Storage::SharedMemory);
}

TEST_F(RendererFixture, SharedContentShowsOnlyWhileItsSourceHasAFrame)
{
    auto source = std::make_shared<FrameSource>();
    source->frame = frameOf(640, 360);
    onRenderQueue([&] {
        // The camera gets a frame too, so that the last check can show that removing the shared
        // content leaves the other layer drawn.
        renderer->setCameraFrame(frameOf(1920, 1080));
        renderer->setSharedContent(source);
    });
    auto frame = renderAfter(0);
    EXPECT_TRUE(frame.visible.count(QStringLiteral("Screen Capture")));
    // The source's own opacity of 0.75 arrives on the plane, not on the container.
    EXPECT_FLOAT_EQ(plane(SceneLayerStore::sharedContent)->opacity, 0.75f);

    source->frame.reset();
    // The same source is submitted again with its frame gone: having a source is not enough to be
    // shown, it must also deliver a frame.
    onRenderQueue([&] { renderer->setSharedContent(source); });
    frame = renderAfter(0);
    EXPECT_FALSE(frame.visible.count(QStringLiteral("Screen Capture")));
    onRenderQueue([&] { renderer->setSharedContent(nullptr); });
    frame = renderAfter(0);
    EXPECT_FALSE(frame.visible.count(QStringLiteral("Screen Capture")));
    EXPECT_TRUE(frame.visible.count(QStringLiteral("Camera")));
}

TEST_F(RendererFixture, ATickWithoutACameraFrameKeepsThePreviousPicture)
{
    auto first = frameOf(1920, 1080);
    onRenderQueue([&] {
        renderer->setCameraFrame(first);
        renderer->setCameraFrame(nullptr);
        const auto* shown = std::get_if<PixelBufferRef>(&renderer->layerStore(SceneLayerStore::camera)->node()->material->contents);
        // The contents are a variant, and get_if gives null when it holds something other than a
        // pixel buffer. The assertion leaves the lambda before the dereference below.
        ASSERT_TRUE(shown);
        EXPECT_EQ(*shown, first);
    });
}

TEST_F(RendererFixture, TheDrawingLayerFollowsItsHiddenFlagAndTheSlideItsVisibility)
{
    onRenderQueue([&] {
        // The two flags have opposite senses: true hides the drawing layer here, whereas true
        // shows the slide in setSlideFrame below.
        renderer->setDrawingFrame(frameOf(1920, 1080), true);
        EXPECT_TRUE(renderer->layerStore(SceneLayerStore::pencil)->node()->hidden);
        renderer->setDrawingFrame(frameOf(1920, 1080), false);
        EXPECT_FALSE(renderer->layerStore(SceneLayerStore::pencil)->node()->hidden);

        auto slide = frameOf(1920, 1080);
        renderer->setSlideFrame(slide, true);
        EXPECT_FALSE(renderer->layerStore(SceneLayerStore::slide)->node()->hidden);
        // The slide renderer draws into the same frame again: it must be uploaded again.
        const auto revision = renderer->layerStore(SceneLayerStore::slide)->node()->material->revision;
        renderer->setSlideFrame(slide, true);
        EXPECT_GT(renderer->layerStore(SceneLayerStore::slide)->node()->material->revision, revision);
        renderer->setSlideFrame(slide, false);
        EXPECT_TRUE(renderer->layerStore(SceneLayerStore::slide)->node()->hidden);
    });
}

TEST_F(RendererFixture, TheCameraLayoutIsAppliedOnlyWhenLayoutOrTypeChange)
{
    test::LogCapture log;
    renderer->updateMainCameraLayer(SceneLayout::mainCamera, PictureInPictureType::circle);
    // An exact repeat has to be dropped, while the next call differs in its type alone and must be
    // applied although the layout is the same. Three calls thus give two log lines.
    renderer->updateMainCameraLayer(SceneLayout::mainCamera, PictureInPictureType::circle);
    renderer->updateMainCameraLayer(SceneLayout::mainCamera, PictureInPictureType::none);
    // Waits for the three updates to run, so that their lines are in the log before it is counted.
    onRenderQueue([] {});
    EXPECT_EQ(log.lines().filter(QStringLiteral("MAIN CAMERA: Update main camera layer to layout ")).size(), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("MAIN CAMERA: Update main camera layer to layout mainCamera PIP: circle")));
    onRenderQueue([&] {
        EXPECT_EQ(renderer->currentLayout(), SceneLayout::mainCamera);
        EXPECT_EQ(renderer->currentPictureInPictureType(), PictureInPictureType::none);
    });
}

TEST_F(RendererFixture, CirclePictureInPictureFadesJumpsMasksAndComesBack)
{
    auto camera = container(SceneLayerStore::camera);
    auto cameraPlane = plane(SceneLayerStore::camera);
    renderer->updateMainCameraLayer(SceneLayout::contentWithPictureInPicture, PictureInPictureType::circle);
    // The change is a fade out, a jump while invisible, then a fade in. At 0.15 s the opacity is
    // half, as in a 0.3 s fade, and the scale is still 1. At 0.45 s the camera has jumped to a
    // quarter of its size, and at 0.75 s it is opaque again.
    renderAfter(0.15);
    EXPECT_NEAR(camera->opacity, 0.5f, 0.01f);   // fading out, not moved yet
    EXPECT_TRUE(near(camera->scale, {1, 1, 1}));
    renderAfter(0.3);
    EXPECT_TRUE(near(camera->scale, {0.25f, 0.25f, 0.25f}));
    EXPECT_TRUE(near(camera->position, ProgramScene::pictureInPicturePosition()));
    EXPECT_EQ(cameraPlane->geometry->shaderModifiers, std::set<ShaderModifier>{ShaderModifier::CircleMask});
    renderAfter(0.3);
    EXPECT_FLOAT_EQ(camera->opacity, 1);
    // advance returns false once no node has an action left to run.
    onRenderQueue([&] { EXPECT_FALSE(renderer->scene().advance(renderer->now())); });   // settled

    renderer->updateMainCameraLayer(SceneLayout::mainCamera, PictureInPictureType::circle);
    // Just past the 0.3 s fade out, so the jump back home and the removal of the mask have both
    // happened, while the fade in is still to come.
    renderAfter(0.31);
    EXPECT_TRUE(near(camera->scale, {1, 1, 1}));
    EXPECT_TRUE(near(camera->position, {}));
    EXPECT_TRUE(cameraPlane->geometry->shaderModifiers.empty());   // no chroma key for this camera
    renderAfter(0.3);
    EXPECT_FLOAT_EQ(camera->opacity, 1);
}

TEST_F(RendererFixture, FullFrameWhenAlreadyHomeRunsNoAnimationButRecordsTheLayout)
{
    renderer->updateMainCameraLayer(SceneLayout::mainCamera, PictureInPictureType::none);
    onRenderQueue([&] {
        // The camera already sits at the origin in full size, so there is nothing to animate. The
        // layout must still be recorded, since later calls are compared with it.
        EXPECT_FALSE(renderer->layerStore(SceneLayerStore::camera)->containerNode()->hasActions());
        EXPECT_EQ(renderer->currentLayout(), SceneLayout::mainCamera);
    });
}

TEST_F(RendererFixture, LeavingTheChromaOverlayForAFullLayoutCuts)
{
    auto camera = container(SceneLayerStore::camera);
    renderer->updateMainCameraLayer(SceneLayout::contentWithPictureInPicture, PictureInPictureType::chromaKeyOverlay);
    // Unlike the circle, this change moves the camera in view: the scale glides from 1 to 0.5. The
    // check only asks for a value between the two, which leaves the easing curve free.
    renderAfter(0.15);
    const float midway = camera->scale.x();
    EXPECT_GT(midway, 0.5f);   // gliding, eased
    EXPECT_LT(midway, 1.0f);
    renderAfter(0.2);
    EXPECT_TRUE(near(camera->scale, {0.5f, 0.5f, 0.5f}));
    EXPECT_TRUE(near(camera->position, ProgramScene::chromaOverlayPosition()));

    renderer->updateMainCameraLayer(SceneLayout::aside3D, PictureInPictureType::chromaKeyOverlay);
    // No time passes, so an animation would still show the scale of 0.5. Finding 1 at once is what
    // proves the cut.
    renderAfter(0);
    EXPECT_TRUE(near(camera->scale, {1, 1, 1}));
    EXPECT_FLOAT_EQ(camera->opacity, 1);
}

TEST_F(RendererFixture, NoPictureInPictureHidesTheCameraAtOnceAndBehindContentShowsIt)
{
    auto camera = container(SceneLayerStore::camera);
    renderer->updateMainCameraLayer(SceneLayout::contentWithPictureInPicture, PictureInPictureType::none);
    renderAfter(0);
    EXPECT_FLOAT_EQ(camera->opacity, 0);
    renderer->updateMainCameraLayer(SceneLayout::contentWithPictureInPicture, PictureInPictureType::behindSharedContent);
    // Both changes are read with the clock standing still, so neither may be a fade. The scale
    // stays 1 because this type shows the camera in full size.
    renderAfter(0);
    EXPECT_FLOAT_EQ(camera->opacity, 1);
    EXPECT_TRUE(near(camera->scale, {1, 1, 1}));
}

TEST_F(RendererFixture, TheAsideMovesContentAndSlideToTheFlippedReferenceAndBack)
{
    // With the aside not on the left, the flipped reference node gives the target. Settings are
    // shared by the whole process, so the value is set here rather than taken as found.
    Settings::shared().aside3dOnLeft.set(false);
    std::shared_ptr<SceneNode> reference;
    onRenderQueue([&] { reference = renderer->node(QStringLiteral("foreground-reference-flipped")); });
    for (SceneLayerStore layer : {SceneLayerStore::sharedContent, SceneLayerStore::slide})
        renderer->transitionLayer(layer, SceneLayout::aside3D, 0.3);
    // The clock moves by exactly the duration passed to transitionLayer, so both layers should
    // have arrived.
    renderAfter(0.3);
    for (SceneLayerStore layer : {SceneLayerStore::sharedContent, SceneLayerStore::slide}) {
        auto c = container(layer);
        EXPECT_TRUE(near(c->position, reference->position)) << qPrintable(rawValue(layer));
        EXPECT_TRUE(near(c->scale, reference->scale));
        EXPECT_NEAR(c->opacity, 0.5f, 1e-5);
        EXPECT_TRUE(qFuzzyCompare(c->rotation, reference->rotation));
    }
    for (SceneLayerStore layer : {SceneLayerStore::sharedContent, SceneLayerStore::slide})
        renderer->transitionLayer(layer, SceneLayout::mainCamera, 0.3);
    renderAfter(0.15);
    // Half of the way back, the opacity must lie strictly between the aside's 0.5 and the full 1;
    // no exact value is asked for.
    EXPECT_GT(container(SceneLayerStore::slide)->opacity, 0.5f);
    EXPECT_LT(container(SceneLayerStore::slide)->opacity, 1.0f);
    // This brings the time since the start to 0.3 s, the whole duration, so the values below are
    // end values.
    renderAfter(0.15);
    for (SceneLayerStore layer : {SceneLayerStore::sharedContent, SceneLayerStore::slide}) {
        auto c = container(layer);
        EXPECT_TRUE(near(c->position, {}));
        EXPECT_TRUE(near(c->scale, {1, 1, 1}));
        EXPECT_FLOAT_EQ(c->opacity, 1);
    }
}

TEST_F(RendererFixture, CameraVisibilityLookupTableAndShaderValuesActOnTheCameraPlaneOnly)
{
    renderer->setCameraVisible(false);
    SceneFilter lut;
    lut.tag = QStringLiteral("cam");
    renderer->setCameraLUT(lut);
    renderer->setCameraShaderValue(0.4f, QStringLiteral("similarity"));
    onRenderQueue([&] {
        auto cameraPlane = renderer->layerStore(SceneLayerStore::camera)->node();
        EXPECT_TRUE(cameraPlane->hidden);
        // Visibility acts on the plane, so the container stays shown and keeps its layout while
        // the camera is switched off.
        EXPECT_FALSE(renderer->layerStore(SceneLayerStore::camera)->containerNode()->hidden);
        ASSERT_EQ(cameraPlane->material->filters.size(), 1u);
        EXPECT_FLOAT_EQ(cameraPlane->geometry->shaderValues.at(QStringLiteral("similarity")).toFloat(), 0.4f);
    });
}

TEST(SceneRendererShading, ChromaKeyGivesTheKeyShaderAndItsValuesElseNothing)
{
    auto configuration = std::make_shared<SourceConfiguration>();
    // A configuration left at its defaults has the key switched off.
    EXPECT_FALSE(SceneRenderer::cameraShading(configuration).chromaKey);
    configuration->chromaKeyEnabled = true;
    configuration->chromaKey.wrappedValue = QColor::fromRgbF(0, 1, 0);
    const auto shading = SceneRenderer::cameraShading(configuration);
    ASSERT_TRUE(shading.chromaKey);
    const QVector2D chroma = shading.values.at(QStringLiteral("chroma_key")).value<QVector2D>();
    // The key colour goes to the shader as two chroma numbers rather than as RGB: pure green (0,
    // 1, 0) gives about (0.163, 0.103).
    EXPECT_NEAR(chroma.x(), 0.163389, 1e-5);
    EXPECT_NEAR(chroma.y(), 0.103019, 1e-5);
    // Only the presence of these values is checked, as the test leaves them at the configuration's
    // defaults.
    for (const char* key : {"opacity", "similarity", "smoothness", "spill", "gamma", "brightness", "contrast"})
        EXPECT_TRUE(shading.values.count(QString::fromLatin1(key))) << key;
}

TEST_F(RendererFixture, ChromaKeyOffLeavesTheCameraWithoutShaderModifiers)
{
    auto configuration = std::make_shared<SourceConfiguration>();
    configuration->chromaKeyEnabled = true;
    renderer->updateCameraShaderModifiers(configuration);
    auto cameraPlane = plane(SceneLayerStore::camera);
    onRenderQueue([&] { EXPECT_EQ(cameraPlane->geometry->shaderModifiers.size(), 1u); });
    // The check above has waited for the first update, so that one is over before the object
    // changes. The same object is then passed again, so the renderer has to go by its content and
    // not by whether the pointer is new.
    configuration->chromaKeyEnabled = false;
    renderer->updateCameraShaderModifiers(configuration);
    onRenderQueue([&] { EXPECT_TRUE(cameraPlane->geometry->shaderModifiers.empty()); });
}

TEST_F(RendererFixture, TheCornerImageIsPinnedToTheTopRightAndClearedByNoImage)
{
    QImage image(216, 108, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    renderer->setWatermarkImage(image);
    // The image set through setWatermarkImage lands on the overlay layer, not on the one called
    // watermark.
    auto overlay = plane(SceneLayerStore::overlay);
    onRenderQueue([&] {
        EXPECT_FALSE(overlay->hidden);
        const auto& shape = std::get<PlaneShape>(overlay->geometry->shape);
        // Both sides are divided by the frame height of 1080 pixels: 216 / 1080 = 0.2 and 108 /
        // 1080 = 0.1. The frame is thus 1 unit high and 16 / 9 wide.
        EXPECT_NEAR(shape.width, 0.2f, 1e-6);
        EXPECT_NEAR(shape.height, 0.1f, 1e-6);
        // On screen (its depth compensated) the image's corner is the frame's.
        const float k = overlay->scale.x();
        EXPECT_NEAR((overlay->position.x() + shape.width * k / 2) / k, ProgramScene::frameHalfWidth / k, 1e-5);
        // Half the frame's width less half the image's is 0.8889 - 0.1 = 0.7889, and for the
        // height 0.5 - 0.05 = 0.45. The tolerance is wider than above because the image's half
        // size is multiplied by k, which may differ slightly from 1.
        EXPECT_NEAR(overlay->position.x(), 0.7888888885f, 2e-3);
        EXPECT_NEAR(overlay->position.y(), 0.45f, 2e-3);
    });
    // A null image must also release the old contents, not merely hide the plane.
    renderer->setWatermarkImage(QImage());
    onRenderQueue([&] {
        EXPECT_TRUE(overlay->hidden);
        EXPECT_FALSE(overlay->material->hasContents());
    });
}

TEST_F(RendererFixture, LosingThePresentingHostHidesSharedContentAtOnce)
{
    auto shared = plane(SceneLayerStore::sharedContent);
    renderer->presentingHostChanged(nullptr);
    // Neither a render nor a step of the clock comes first, so the opacity has to be set directly
    // and not faded.
    onRenderQueue([&] { EXPECT_FLOAT_EQ(shared->opacity, 0); });
}

TEST_F(RendererFixture, SceneCaptureWritesTheNodeTreeToATemporaryFile)
{
    std::optional<QString> written;
    bool called = false;
    // The callback comes later and writes to locals of this test, which is why the test spins
    // until it has been called. An empty path would mean that no file was written.
    renderer->captureSceneAsFile([&](std::optional<QString> path) {
        called = true;
        written = path;
    });
    ASSERT_TRUE(test::spinUntil([&] { return called; }));
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->contains(QStringLiteral("Vantle Capture ")));
    QFile file(*written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto json = Json::parse(file.readAll().toStdString());
    EXPECT_EQ(json["scene"]["name"], "root");
    // The file stays on disk after the callback, so the test deletes it itself.
    file.remove();
}

TEST(SceneRendererDeathTest, RenderingOffTheRenderQueueStopsTheProcess)
{
    // This style runs the test binary anew for the dying process instead of going on from a plain
    // fork, which matters in a process that has other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The empty pattern matches any error output: what counts is that render(), called on the test
    // thread, ends the process.
    EXPECT_DEATH(
        {
            SceneRenderer renderer(nullptr);
            renderer.render();
        },
        "");
}

TEST_F(RendererFixture, DemoModeShrinksTheLayersAndShowsTheWindowThenComesBack)
{
    QObject window;
    // A picture for that window only, as the views would take it.
    struct OneWindowGrab final : WindowGrab {
        QObject* window = nullptr;
        // Answers with a null image for any other object, so a picture on the capture plane proves
        // that the right window was asked for.
        QImage picture(QObject* shown) override
        {
            QImage picture(600, 400, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::darkCyan);
            return shown == window ? picture : QImage();
        }
    } grab;
    grab.window = &window;
    // The grab is installed for the whole process as a plain pointer to a local, so it has to be
    // uninstalled before this test returns.
    WindowGrab::install(&grab);
    renderer->demoModeChanged(true, &window);
    // The window's picture arrives through the main thread.
    ASSERT_TRUE(test::spinUntil([&] {
        // Each round reads the plane on the render queue, while spinning between rounds lets the
        // main thread deliver the picture.
        bool shown = false;
        onRenderQueue([&] { shown = std::holds_alternative<QImage>(renderer->demoScene().capturePlane()->material->contents); });
        return shown;
    }));
    renderAfter(0.5);
    std::shared_ptr<SceneNode> layers;
    onRenderQueue([&] { layers = renderer->node(QStringLiteral("shrinkable-layers")); });
    EXPECT_NEAR(layers->scale.x(), 0.6f, 1e-5);

    renderer->demoModeChanged(false);
    // Half of the way back the scale lies between the shrunken 0.6 and 1; another 0.25 s completes
    // the return.
    renderAfter(0.25);
    EXPECT_GT(layers->scale.x(), 0.6f);
    EXPECT_LT(layers->scale.x(), 1.0f);
    renderAfter(0.25);
    EXPECT_FLOAT_EQ(layers->scale.x(), 1);
    WindowGrab::install(nullptr);
}

TEST_F(RendererFixture, DemoModeWithoutADocumentWindowChangesNothing)
{
    renderer->demoModeChanged(true);
    // The same 0.5 s in which the test above sees the layers fully shrunk, so a shrink started by
    // mistake would show.
    renderAfter(0.5);
    onRenderQueue([&] { EXPECT_FLOAT_EQ(renderer->demoScene().demoModeAmount(), 0); });
}

// Switched on (as the View menu does) with no document window to show, the setting goes
// back off with a line saying why, so no checked item stands for a picture that never came.
TEST_F(RendererFixture, DemoModeSwitchedOnWithoutADocumentWindowIsRefused)
{
    renderer->subscribeToState();   // as the program's renderer does
    Settings& settings = Settings::shared();
    test::LogCapture log;
    settings.demoMode = true;
    // The refusal comes back through the settings some time later, so the test spins instead of
    // reading the value at once. It also leaves the shared setting off for the tests that follow.
    ASSERT_TRUE(test::spinUntil([&] { return !settings.demoMode.get(); })) << "demo mode stuck on";
    // Looked at as soon as the setting reads off, so the reason must have been logged by then.
    EXPECT_TRUE(log.contains("Demo mode needs an open document window")) << log.lines().join('\n').toStdString();
    renderAfter(0.5);
    onRenderQueue([&] { EXPECT_FLOAT_EQ(renderer->demoScene().demoModeAmount(), 0); });
}
