// The program tile: prompt or picture (real frames through the program frame tap and a
// window stream), what the teleprompter window's tile shows, the layers over it and the
// zoom surface under them, the debug view, and what a dropped file does.
#include "app/output/CameraExtensionInstaller.h"
#include "app/output/ProgramFeedState.h"
#include "app/output/ProgramFrameTap.h"
#include "app/output/views/CameraHUDOverlay.h"
#include "app/output/views/CameraPreview.h"
#include "app/output/views/CameraPreviewBackground.h"
#include "app/output/views/DelayCalculatorHarness.h"
#include "app/render/RenderQueue.h"
#include "app/shell/AppState.h"
#include "app/shell/DelayCalculator.h"
#include "app/shell/HUDService.h"
#include "app/shell/Presentable.h"
#include "app/shell/ScreenCaptureState.h"
#include "app/shell/Settings.h"
#include "app/shell/views/ScreenMagnificationGestureHandler.h"
#include "platform/core/Defaults.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <mutex>

namespace vantle {
namespace {

// Opaque ARGB values, to be compared directly with what centre() returns.
constexpr QRgb kRed = 0xffff0000, kGreen = 0xff00ff00, kBlue = 0xff0000ff;

// A frame of one colour, so a single sampled pixel tells which frame is on screen. Its 160 by 90
// has the same 16:9 shape as the 640 by 360 preview.
PixelBufferRef solid(std::uint32_t argb)
{
    auto frame = PixelBuffer::create({PixelFormat::BGRA, 160, 90});
    frame->fill(argb);
    return frame;
}

class FakeScreenCapture : public ScreenCaptureState {};

// A captured window whose newest frame the test sets.
class FakeWindowCapture final : public Presentable {
public:
    QString presentationIdentifier() const override { return QStringLiteral("window"); }
    // Hands out the same frame on each call until the test replaces it. The lock is needed because
    // a running stream may ask from another thread.
    std::shared_ptr<PixelBuffer> nextPixelBuffer() override
    {
        std::lock_guard lock(mutex);
        return frame;
    }
    // Guards frame. Hold it to replace the frame once a stream uses this capture; before that, a
    // plain assignment will do.
    std::mutex mutex;
    PixelBufferRef frame;
};

// Hands a drop straight to the tile, as the window does once a drag entered it.
class DroppablePreview : public CameraPreview {
public:
    using CameraPreview::CameraPreview;
    // QWidget's dropEvent is protected, so a subclass has to open it to the test.
    void drop(QDropEvent* event) { dropEvent(event); }
};

// Each test builds its previews as locals on top of these members, so the previews are gone before
// TearDown runs and before the feed, installer and tap they refer to are destroyed. What outlives
// a test is process-wide: the view makers, the settings and the application state.
class CameraPreviewTest : public ::testing::Test {
protected:
    // Puts the process-wide state back for the next test. The view and face makers matter most,
    // because some of them capture a test's local variables by reference and must not be called
    // after it has returned.
    void TearDown() override
    {
        CameraPreview::setViews({});
        DelayCalculatorHarness::setFaceMaker({});
        Settings::shared().debugSceneRenderer.set(false);
        AppState::shared().delayCalculator.set(nullptr);
        AppState::shared().setSharedContentTransform(AffineTransform::identity());
        // The empty synchronous job lets render work queued earlier finish, and spinning events
        // then delivers what that work posted to this thread.
        renderQueue().sync([] {});
        test::spinEvents();
    }

    // A shown preview of the given kind that finds the virtual camera.
    std::unique_ptr<CameraPreview> shown(bool inTeleprompterWindow)
    {
        auto preview = std::make_unique<CameraPreview>(inTeleprompterWindow, feed_, installer_, tap_);
        preview->setVirtualCameraPresent([] { return true; });
        preview->resize(640, 360);
        preview->show();
        test::spinEvents();
        return preview;
    }
    // Grabs the tile with its children, so a layer covering the middle would show up here too. The
    // middle is taken from the image and not from the widget, since a grab is larger on a scaled
    // display. Alpha is forced to opaque to match the colour constants.
    static QRgb centre(CameraPreview& preview)
    {
        const QImage image = preview.tile()->grab().toImage();
        return image.pixel(image.width() / 2, image.height() / 2) | 0xff000000;
    }

    // Order matters: the store needs the folder, and the feed and installer need the store.
    // Destruction runs the other way round.
    QTemporaryDir dir_;
    Defaults store_{dir_.filePath("defaults.json")};
    FakeScreenCapture screen_;
    ProgramFeedState feed_{store_, screen_};
    CameraExtensionInstaller installer_{store_};
    ProgramFrameTap tap_;
};

// The kind comes from the file name alone, so none of these files has to exist. An unknown
// extension and a missing one both give none.
TEST(CameraPreviewDropTest, ExtensionsAreComparedLowerCased)
{
    using K = CameraPreview::DropKind;
    struct Case {
        const char* file;
        K kind;
    } cases[] = {{"/a/look.cube", K::lut},  {"/a/LOOK.CUBE", K::lut},   {"/a/clip.MOV", K::movie},
                 {"/a/clip.webm", K::movie}, {"/a/p.HEIC", K::image},   {"/a/p.jpeg", K::image},
                 {"/a/notes.txt", K::none},  {"/a/no-extension", K::none}};
    for (const auto& c : cases) EXPECT_EQ(CameraPreview::dropKind(QUrl::fromLocalFile(c.file)), c.kind) << c.file;
}

TEST_F(CameraPreviewTest, PromptWithoutTheVirtualCameraAndTheTeleprompterTileFollowsTheFeed)
{
    // Both probes capture this flag by reference, so changing it later changes what they report.
    bool present = false;
    CameraPreview landing(false, feed_, installer_, tap_);
    landing.setVirtualCameraPresent([&] { return present; });
    EXPECT_TRUE(landing.showsPrompt());
    present = true;
    landing.refresh();
    EXPECT_FALSE(landing.showsPrompt());

    present = false;
    CameraPreview teleprompter(true, feed_, installer_, tap_);
    teleprompter.setVirtualCameraPresent([&] { return present; });
    EXPECT_TRUE(teleprompter.showsPrompt());
    // The teleprompter tile is not refreshed by hand: it has to follow the feed's source by
    // itself.
    feed_.activeSource.set(ProgramFeedSource::none());
    EXPECT_FALSE(teleprompter.showsPrompt());   // nothing to show, not even the prompt
    EXPECT_TRUE(landing.showsPrompt());         // outside it, always the virtual camera
}

// Without the camera helper the program picture is still shown: the prompt is a band along
// the tile's bottom edge, over the picture and under the teleprompter's caption, and its
// button takes the click there.
TEST_F(CameraPreviewTest, WithoutTheVirtualCameraThePictureShowsAndThePromptLiesUnderTheCaption)
{
    HUDService::shared().captionText = QStringLiteral("Good evening, and thank you for joining.");
    // Queued before a preview exists. The tap keeps its newest frame, so a tile made later can
    // still show it.
    tap_.enqueue(solid(kRed));
    for (const bool inTeleprompterWindow : {false, true}) {
        SCOPED_TRACE(inTeleprompterWindow);
        const auto preview = shown(inTeleprompterWindow);
        // Replaces the probe from shown(), which reports a camera, and the prompt has to appear
        // without a refresh.
        preview->setVirtualCameraPresent([] { return false; });
        ASSERT_TRUE(preview->showsPrompt());
        EXPECT_EQ(centre(*preview), kRed) << "the prompt took the picture's place";

        QWidget* prompt = preview->tile()->findChild<QWidget*>("BigInstallButton");
        ASSERT_NE(prompt, nullptr);
        ASSERT_TRUE(prompt->isVisible());
        const QRect tile = preview->tile()->rect();
        // QRect's bottom() is the last row inside, top + height - 1, on both sides of this
        // comparison, so equality means the edges meet exactly.
        EXPECT_EQ(prompt->geometry().bottom(), tile.bottom());
        EXPECT_EQ(prompt->width(), tile.width());
        EXPECT_LT(prompt->height(), tile.height() / 2);
        // Qt keeps child widgets in stacking order, the backmost first, so a lower index in this
        // list means further back.
        QList<QWidget*> stacked;
        for (QObject* child : preview->tile()->children())
            if (auto* widget = qobject_cast<QWidget*>(child)) stacked << widget;
        EXPECT_LT(stacked.indexOf(preview->magnifier()), stacked.indexOf(prompt)) << "the zoom surface takes its clicks";
        EXPECT_LT(stacked.indexOf(prompt), stacked.indexOf(preview->hudOverlay()));
        // There is a caption label only in the teleprompter window, so this block runs in the
        // second pass alone.
        if (QLabel* caption = preview->hudOverlay()->captionLabel()) {
            ASSERT_TRUE(caption->isVisible());
            EXPECT_FALSE(caption->geometry().intersects(prompt->geometry()))
                << "the prompt covers the script text";
        }

        // Hidden buttons are passed over, because only a visible one can take the click tested
        // below.
        QPushButton* installNow = nullptr;
        for (auto* button : prompt->findChildren<QPushButton*>())
            if (button->text() == "Install Now" && button->isVisible()) installNow = button;
        ASSERT_NE(installNow, nullptr);
        const QPoint middle = installNow->mapTo(preview->tile(), installNow->rect().center());
        // childAt names the visible child that a click at this point would reach. The HUD overlay
        // lies above the prompt, so this holds only if the overlay leaves the point open.
        EXPECT_EQ(preview->tile()->childAt(middle), installNow);
    }
    // The caption belongs to a shared service and would otherwise show up in the previews of later
    // tests.
    HUDService::shared().captionText = QString();
}

TEST_F(CameraPreviewTest, TileShowsTheNewestProgramFrameAndNothingWhenTheFeedSendsNothing)
{
    tap_.enqueue(solid(kRed));
    const auto landing = shown(false);
    const auto teleprompter = shown(true);
    EXPECT_EQ(centre(*landing), kRed);
    EXPECT_EQ(centre(*teleprompter), kRed);

    tap_.enqueue(solid(kBlue));
    // Only the landing tile is refreshed, and it must take the newest frame, blue, in place of the
    // red one.
    landing->refresh();
    EXPECT_EQ(centre(*landing), kBlue);

    feed_.activeSource.set(ProgramFeedSource::none());
    teleprompter->refresh();
    landing->refresh();
    // The null picture and the black pixel are separate checks: the first says that no old frame
    // is kept, the second that none is still painted.
    EXPECT_TRUE(teleprompter->picture().isNull());
    EXPECT_EQ(centre(*teleprompter), 0xff000000u) << "no picture: black";
    EXPECT_EQ(centre(*landing), kBlue) << "outside the teleprompter window the feed does not matter";
}

TEST_F(CameraPreviewTest, TeleprompterTileShowsTheStreamedWindowNotTheProgram)
{
    // The program is red and the window green, so the colour alone tells which source a tile is
    // showing.
    tap_.enqueue(solid(kRed));
    auto capture = std::make_shared<FakeWindowCapture>();
    capture->frame = solid(kGreen);
    bool stopped = false;
    // The last argument runs when the stream ends, which makes it the test's sign that no owner is
    // left.
    auto stream = std::make_shared<ProgramFeedWindow>(QStringLiteral("Notes: Plan"), capture, [&] { stopped = true; });
    feed_.activeSource.set(ProgramFeedSource::windowStream(stream));
    const auto teleprompter = shown(true);
    const auto landing = shown(false);
    teleprompter->refresh();
    // Window frames arrive asynchronously, so the picture may still be null right after the
    // refresh.
    ASSERT_TRUE(test::spinUntil([&] { return !teleprompter->picture().isNull(); }));
    EXPECT_EQ(centre(*teleprompter), kGreen);
    EXPECT_EQ(centre(*landing), kRed);
    EXPECT_FALSE(teleprompter->magnifier()->isVisible()) << "the zoom surface belongs to the program picture";

    {
        // The stream is running by now and may be reading the frame at this moment, unlike at the
        // first assignment.
        std::lock_guard lock(capture->mutex);
        capture->frame = solid(kBlue);
    }
    teleprompter->refresh();
    // The green frame may stay up until the new one is delivered, so the wait is for the colour
    // and not just for a picture.
    ASSERT_TRUE(test::spinUntil([&] { return centre(*teleprompter) == kBlue; }));

    // The tile holds the stream only while it shows it: once the feed lets go, it ends.
    feed_.activeSource.set(ProgramFeedSource::virtualCamera());
    // The feed has let go and this drops the test's own reference. Draining the render queue next
    // releases whatever a pending job still holds, so the stream can end only if the tile has let
    // go too.
    stream.reset();
    renderQueue().sync([] {});
    test::spinEvents();
    EXPECT_TRUE(stopped);
    EXPECT_EQ(centre(*teleprompter), kRed);
}

TEST_F(CameraPreviewTest, LayersLieInOrderAndTheHarnessShowsOnlyDuringACalibration)
{
    // Counts how often a calibration face is made. Two previews share one calibration, so 2 is
    // expected: one face for each harness.
    int faces = 0;
    CameraPreview::Views views;
    views.warnings = [](QWidget* parent) {
        auto* warnings = new QWidget(parent);
        warnings->setObjectName("warnings");
        return warnings;
    };
    DelayCalculatorHarness::setFaceMaker([&](const std::shared_ptr<DelayCalculator>&, QWidget* parent) {
        ++faces;
        return new QLabel(QStringLiteral("Get Ready..."), parent);
    });
    views.dashboard = [](QWidget* parent) { return new QWidget(parent); };
    // The makers are set before the previews are built, so that both can use them for their
    // layers.
    CameraPreview::setViews(views);
    const auto landing = shown(false);
    const auto teleprompter = shown(true);

    // Back to front: picture surface, warnings, camera HUD, calibration harness.
    QList<QWidget*> stacked;
    for (QObject* child : teleprompter->tile()->children())
        if (auto* widget = qobject_cast<QWidget*>(child)) stacked << widget;
    const auto at = [&](QWidget* w) { return stacked.indexOf(w); };
    EXPECT_LT(at(teleprompter->magnifier()), at(teleprompter->warningsOverlay()));
    EXPECT_LT(at(teleprompter->warningsOverlay()), at(teleprompter->hudOverlay()));
    EXPECT_LT(at(teleprompter->hudOverlay()), at(teleprompter->delayCalculationHarness()));
    // The warnings cover the whole tile, so without this attribute they would keep the mouse from
    // the zoom surface beneath.
    EXPECT_TRUE(teleprompter->warningsOverlay()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(teleprompter->warningsOverlay()->geometry(), teleprompter->tile()->rect());
    EXPECT_NE(teleprompter->hudOverlay()->captionLabel(), nullptr) << "the caption shows in the teleprompter window";
    EXPECT_EQ(landing->hudOverlay()->captionLabel(), nullptr);

    EXPECT_FALSE(teleprompter->delayCalculationHarness()->isVisible());
    // One change of the shared state has to show both harnesses at once, without a refresh or a
    // turn of the event loop.
    AppState::shared().delayCalculator.set(std::make_shared<DelayCalculator>());
    EXPECT_TRUE(teleprompter->delayCalculationHarness()->isVisible());
    EXPECT_TRUE(landing->delayCalculationHarness()->isVisible());
    EXPECT_EQ(faces, 2);
    ASSERT_NE(teleprompter->delayCalculationHarness()->findChild<QLabel*>(), nullptr);
    AppState::shared().delayCalculator.set(nullptr);
    EXPECT_FALSE(teleprompter->delayCalculationHarness()->isVisible());
    EXPECT_EQ(teleprompter->delayCalculationHarness()->findChild<QLabel*>(), nullptr) << "the face goes with it";

    // The dashboard stands beside the tile outside the teleprompter window only.
    ASSERT_NE(landing->dashboard(), nullptr);
    EXPECT_EQ(landing->dashboard()->width(), 220);
    // right() is the last column inside the tile, so the two may touch but not overlap. The
    // dashboard's left edge is mapped into the preview's coordinates for the comparison.
    EXPECT_LE(landing->tile()->geometry().right(), landing->dashboard()->mapTo(landing.get(), QPoint()).x());
    EXPECT_EQ(teleprompter->dashboard(), nullptr);
}

// Precise scrolling over the picture zooms the shared content about the pointer; "Reset
// Zoom" shows while the zoom differs from the stored one and puts it back, after which the
// next gesture starts unzoomed.
TEST_F(CameraPreviewTest, ScrollingOverThePictureZoomsAndResetZoomPutsItBack)
{
    tap_.enqueue(solid(kRed));
    const auto landing = shown(false);
    ScreenMagnificationGestureHandler* surface = landing->magnifier();
    ASSERT_TRUE(surface->isVisible());
    EXPECT_EQ(surface->geometry(), landing->tile()->rect());
    QPushButton* reset = landing->hudOverlay()->resetZoomButton();
    EXPECT_TRUE(reset->isHidden());

    const QPointF point(surface->width() / 2.0, surface->height() / 2.0);
    // The first argument is the precise pixel distance and the second the wheel angle. A notched
    // wheel reports only the angle, and that is how the surface can tell the two apart.
    const auto scroll = [&](QPoint pixels, QPoint angle) {
        QWheelEvent wheel(point, surface->mapToGlobal(point), pixels, angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(surface, &wheel);
    };
    scroll(QPoint(), QPoint(0, 120));   // a notched wheel zooms nothing
    EXPECT_TRUE(AppState::shared().sharedContentTransform().isIdentity());

    // Scaled by 1.1 about the centre: the translation moves a tenth of half the size back.
    scroll(QPoint(0, 10), QPoint(0, 10));
    // Ten pixels scale by 1 + 10 / 100 = 1.1. The translation is in fractions of the picture:
    // keeping the centre 0.5 in place needs 0.5 - 1.1 * 0.5 = -0.05 on each axis.
    const AffineTransform zoomed = AppState::shared().sharedContentTransform();
    EXPECT_NEAR(zoomed.a, 1.1, 1e-9);
    EXPECT_NEAR(zoomed.d, 1.1, 1e-9);
    EXPECT_NEAR(zoomed.tx, -0.05, 1e-9);
    EXPECT_NEAR(zoomed.ty, -0.05, 1e-9);
    EXPECT_FALSE(reset->isHidden());
    EXPECT_TRUE(landing->hudOverlay()->mask().contains(reset->geometry().center()))
        << "the button takes the pointer through the overlay";
    EXPECT_FALSE(landing->hudOverlay()->mask().contains(QPoint(2, 2))) << "elsewhere the picture does";

    reset->click();
    EXPECT_TRUE(AppState::shared().sharedContentTransform().isIdentity());
    // The gesture handler keeps a transform of its own. If only the shared one were reset, the
    // next scroll would carry on from 1.1 and not from 1.
    EXPECT_TRUE(surface->handler().viewSpaceTransform.isIdentity());
    EXPECT_TRUE(reset->isHidden());
    scroll(QPoint(0, -10), QPoint(0, -10));
    EXPECT_NEAR(AppState::shared().sharedContentTransform().a, 0.9, 1e-9) << "starts over from scale 1";
}

TEST_F(CameraPreviewTest, DebugSettingReplacesThePreviewWithTheRenderersViewAndTheDashboard)
{
    QWidget* debugView = nullptr;
    CameraPreview::Views views;
    // Storing the widget while returning it shows both that the maker was called and which widget
    // it made.
    views.sceneRendererDebug = [&](QWidget* parent) { return debugView = new QWidget(parent); };
    views.dashboard = [](QWidget* parent) { return new QWidget(parent); };
    CameraPreview::setViews(views);
    tap_.enqueue(solid(kRed));
    const auto landing = shown(false);
    EXPECT_FALSE(landing->showsDebugView());
    EXPECT_EQ(debugView, nullptr) << "made only when asked for";

    Settings::shared().debugSceneRenderer.set(true);
    // The swap is checked only after events have run, both here and when the setting is turned off
    // again.
    test::spinEvents();
    EXPECT_TRUE(landing->showsDebugView());
    ASSERT_NE(debugView, nullptr);
    EXPECT_TRUE(debugView->isVisible());
    EXPECT_FALSE(landing->tile()->isVisible());
    QWidget* controls = nullptr;
    // Only direct children are searched, so the widget found is the one standing beside the debug
    // view and not something inside it.
    for (QWidget* sibling : debugView->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (sibling != debugView) controls = sibling;
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(controls->width(), 230);
    EXPECT_FALSE(landing->showsPrompt());

    Settings::shared().debugSceneRenderer.set(false);
    test::spinEvents();
    EXPECT_TRUE(landing->tile()->isVisible());
    // The tile comes back with its picture, although no new frame was queued in the meantime.
    EXPECT_EQ(centre(*landing), kRed);
}

// The desktop HUD's background follows the kind of the feed's HUD mode, not each change.
TEST_F(CameraPreviewTest, HUDBackgroundIsTheTeleprompterTileWhileTheModeShowsTheFeed)
{
    CameraPreviewBackground background(feed_);
    // Changing the source counts nothing. Going to the transparent window and back to the feed
    // counts one each, which gives the 2 expected below.
    int changes = 0;
    QObject::connect(&background, &ObservableObject::changed, [&] { ++changes; });
    EXPECT_TRUE(background.showsProgramFeed()) << "the mode starts as the virtual camera's feed";
    feed_.activeSource.set(ProgramFeedSource::none());
    EXPECT_EQ(changes, 0);
    feed_.setMode(DesktopHUDMode::transparentWindow());
    EXPECT_FALSE(background.showsProgramFeed());
    feed_.setMode(DesktopHUDMode::programFeed(QStringLiteral("virtual-camera")));
    EXPECT_TRUE(background.showsProgramFeed());
    EXPECT_EQ(changes, 2);

    QWidget parent;
    // The tile is a child of the local parent widget, which deletes it at the end of the test.
    auto* tile = qobject_cast<CameraPreview*>(background.makeProgramTile(&parent));
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->inTeleprompterWindow());
    EXPECT_EQ(tile->parentWidget(), &parent);

    background.install();
    EXPECT_EQ(DesktopHUDBackground::installed(), &background);
    {
        CameraPreviewBackground other(feed_);   // never installed: leaves the installed one
    }
    EXPECT_EQ(DesktopHUDBackground::installed(), &background);
    // The installed background is a process-wide pointer, so it is taken out before this local
    // object goes away.
    background.uninstall();
    EXPECT_EQ(DesktopHUDBackground::installed(), nullptr);
}

TEST_F(CameraPreviewTest, OnlyTheFirstDroppedFileIsUsed)
{
    DroppablePreview preview(false, feed_, installer_, tap_);
    QList<QUrl> luts, movies, images;
    // Handlers are given in the order look-up table, movie, image.
    preview.setDropHandlers({[&](const QUrl& u) { luts << u; }, [&](const QUrl& u) { movies << u; },
                             [&](const QUrl& u) { images << u; }});
    QMimeData data;
    // The second file would be accepted on its own. That the look-up table handler stays silent
    // therefore shows that the rest of the drop is ignored, not merely unsupported.
    data.setUrls({QUrl::fromLocalFile("/m/Clip.MP4"), QUrl::fromLocalFile("/m/look.cube")});
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    preview.drop(&drop);
    EXPECT_EQ(movies, QList<QUrl>{QUrl::fromLocalFile("/m/Clip.MP4")});
    EXPECT_TRUE(luts.isEmpty());
    EXPECT_TRUE(images.isEmpty());
}

} // namespace
} // namespace vantle
