// The running program's parts, made in this process as the application makes them at
// start-up, and reached the way the user reaches them: the menus and the panels.
#include "app/main/ProgramParts.h"

#include "app/audio-ui/AudioControlPanel.h"
#include "app/audio-ui/DashboardAudioControls.h"
#include "app/audio/AudioCaptureSource.h"
#include "app/audio/AudioRouter.h"
#include "app/audio/AudioState.h"
#include "app/audio/AvailableAudioInputDevice.h"
#include "app/audio/FakeRouter.h"
#include "app/audio/engine/AEAudioDevice.h"
#include "app/audio/MusicActor.h"
#include "app/audio/views/AddAudioSourceButton.h"
#include "app/audio/views/AudioInputsView.h"
#include "app/audio/views/AudioPad.h"
#include "app/dashboard/ControlPad.h"
#include "app/dashboard/DashboardShareButton.h"
#include "app/dashboard/DashboardView.h"
#include "app/dashboard/DesktopHUDBackgroundModeSelector.h"
#include "app/dashboard/MirroredView.h"
#include "app/dashboard/TeleprompterWindowContent.h"
#include "app/dashboard/URLCommandReference.h"
#include "app/output/ProgramFeedState.h"
#include "app/render/CameraLookupTables.h"
#include "app/render/LookupTable.h"
#include "app/render/RenderQueue.h"
#include "app/render/SceneRenderer.h"
#include "app/shell/Color.h"
#include "app/shell/DashboardStyle.h"
#include "app/shell/ExtensionState.h"
#include "app/shell/HUDService.h"
#include "app/shell/MoviePlaybackHost.h"
#include "app/shell/Presentation.h"
#include "app/shell/PresentingHost.h"
#include "app/shell/SceneRendererService.h"
#include "app/shell/ScreenCaptureState.h"
#include "app/shell/Settings.h"
#include "app/shell/SourceConfiguration.h"
#include "app/shell/VideoSourcesState.h"
#include "app/shell/views/EnvironmentValues.h"
#include "app/shell/views/SceneContents.h"
#include "app/shell/views/StatusBarController.h"
#include "app/shell/views/StatusBarMenu.h"
#include "app/shell/views/StudioOutputMenu.h"
#include "app/sources/ScreenCapture.h"
#include "app/sources/WindowStream.h"
#include "app/sources/views/CameraSettingsView.h"
#include "platform/core/Defaults.h"
#include "tests/platform/capture/TestXWindow.h"
#include "tests/platform/media/GeneratedMovies.h"
#include "tests/support/MenuText.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Prerequisites.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QHoverEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace vantle {
namespace {

using test::TestXConnection;
using test::TestXWindow;

// The parts, made once for the process as the application makes them: several of the
// parts they install are process-wide and keep following the first ones made.
class ProgramPartsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { parts_ = std::make_unique<ProgramParts>(); }
    void TearDown() override { parts_.reset(); }

private:
    std::unique_ptr<ProgramParts> parts_;
};

[[maybe_unused]] ::testing::Environment* const programParts =
    ::testing::AddGlobalTestEnvironment(new ProgramPartsEnvironment);

// The "Output" menu's "Program Feed" submenu, as the shell's menu bar holds it.
class ProgramFeedMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VANTLE_SKIP_IF_MISSING(test::missingDisplay());
        ASSERT_TRUE(x_.ok());
        // The pointer, which window frames show, off every test window.
        xcb_warp_pointer(x_.get(), XCB_NONE, x_.root(), 0, 0, 0, 0, 0, 0);
        x_.sync();
        studio_.addItems(&output_);
        for (QAction* item : output_.actions())
            if (test::visibleText(item->text()) == QLatin1String("Program Feed")) programFeed_ = item->menu();
        ASSERT_TRUE(programFeed_);
    }

    // Opens the submenu until it lists `window` (the screen capture lists the X server's
    // windows on its own poll) and gives the window's row.
    QAction* rowOf(const TestXWindow& window)
    {
        QAction* row = nullptr;
        test::spinUntil(
            [&] {
                emit programFeed_->aboutToShow();
                for (QAction* item : programFeed_->actions())
                    if (item->data().toULongLong() == window.id()) row = item;
                return row != nullptr;
            },
            10000);
        return row;
    }

    // Waits until the feed sends the capture of `window` and gives it.
    std::shared_ptr<const ProgramFeedWindow> awaitFeedOf(const TestXWindow& window)
    {
        std::shared_ptr<const ProgramFeedWindow> fed;
        test::spinUntil(
            [&] {
                const ProgramFeedSource source = ProgramFeedState::shared().activeSource.get();
                const auto stream = source.stream ? std::dynamic_pointer_cast<WindowStream>(source.stream->stream()) : nullptr;
                if (source.kind == ProgramFeedSource::Kind::windowStream && stream && stream->window &&
                    stream->window->windowId == window.id())
                    fed = source.stream;
                return fed != nullptr;
            },
            10000);
        return fed;
    }

    // The newest frame of the feed's window, read on the render queue as the feed reads it.
    static PixelBufferRef awaitFrame(const ProgramFeedWindow& fed)
    {
        PixelBufferRef frame;
        test::spinUntil(
            [&] {
                renderQueue().sync([&] { frame = fed.latestPixelBuffer(); });
                return frame != nullptr;
            },
            10000);
        return frame;
    }

    TestXConnection x_;
    StudioOutputMenu studio_{ExtensionState::shared(), AudioState::shared(), Settings::shared()};
    QMenu output_;
    QMenu* programFeed_ = nullptr;
};

TEST_F(ProgramFeedMenuTest, AChosenWindowIsCapturedFromTheXServerAndTheOneItReplacesStops)
{
    TestXWindow slides(x_, 120, 120, 320, 180, 0x2266cc, "Deck");
    TestXWindow notes(x_, 600, 120, 240, 180, 0xcc4422, "Notes");

    QAction* slidesRow = rowOf(slides);
    ASSERT_TRUE(slidesRow) << "the window never reached the menu";
    slidesRow->trigger();
    std::shared_ptr<const ProgramFeedWindow> fed = awaitFeedOf(slides);
    ASSERT_TRUE(fed) << "choosing the window started no capture";
    const auto stream = std::dynamic_pointer_cast<WindowStream>(fed->stream());
    EXPECT_TRUE(stream->started.get());
    EXPECT_FALSE(stream->audioRouter());   // the feed sends the picture only
    EXPECT_EQ(fed->name(), stream->name());
    EXPECT_TRUE(fed->name().endsWith(QLatin1String(": Deck"))) << fed->name().toStdString();

    const PixelBufferRef frame = awaitFrame(*fed);
    ASSERT_TRUE(frame) << "the capture delivered no frame";
    EXPECT_EQ(frame->toImage().pixel(frame->width() / 2, frame->height() / 2), qRgb(0x22, 0x66, 0xcc));

    // The menu shows the window it sends as the one chosen.
    EXPECT_TRUE(rowOf(slides)->isChecked());
    EXPECT_FALSE(rowOf(notes)->isChecked());

    // Another window takes over, and the capture it replaced ends once let go.
    rowOf(notes)->trigger();
    ASSERT_TRUE(awaitFeedOf(notes)) << "the second window started no capture";
    fed.reset();
    EXPECT_TRUE(test::spinUntil([&] { return !stream->started.get(); }, 10000));
}

// The menus that list the X server's windows, as the program makes them: the "Program
// Feed" submenu, the dashboard's add button of audio sources and the teleprompter's
// background choice.
class ProgramWindowMenusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VANTLE_SKIP_IF_MISSING(test::missingDisplay());
        ASSERT_TRUE(x_.ok());
        studio_.addItems(&output_);
        for (QAction* item : output_.actions())
            if (test::visibleText(item->text()) == QLatin1String("Program Feed")) programFeed_ = item->menu();
        ASSERT_TRUE(programFeed_);
        addAudio_ = dashboard_.findChild<AddAudioSourceButton*>();
        ASSERT_TRUE(addAudio_);
        // The teleprompter's HUD, in the view that can mirror it.
        auto* mirrored = qobject_cast<MirroredView*>(teleprompter_.get());
        ASSERT_TRUE(mirrored && mirrored->content());
        background_ = mirrored->content()->findChild<DesktopHUDBackgroundModeSelector*>();
        ASSERT_TRUE(background_);
    }
    void TearDown() override { ScreenCaptureState::shared().stopAudioCapture(QStringLiteral("VantleTest")); }

    // The row of `window` as `menu` lists it on opening now; none when it is not listed.
    static QAction* listedRow(QMenu* menu, const TestXWindow& window)
    {
        emit menu->aboutToShow();
        for (QAction* item : menu->actions())
            if (item->data().toULongLong() == window.id()) return item;
        return nullptr;
    }
    // Opens `menu` until it lists `window` (the screen capture lists the X server's
    // windows on its own poll) and gives the window's row.
    static QAction* rowOf(QMenu* menu, const TestXWindow& window)
    {
        QAction* row = nullptr;
        test::spinUntil([&] { return (row = listedRow(menu, window)) != nullptr; }, 10000);
        return row;
    }
    // The router of the sound captured from `window`; none while there is none.
    static std::shared_ptr<AudioRouter> routerOf(const TestXWindow& window)
    {
        for (const auto& entry : AudioState::shared().knownRouters())
            if (const auto router = entry.lock(); router && router->source().kind() == AudioSourceSelection::Kind::screen)
                if (const auto capture = router->source().screen(); capture && capture->capturedWindowId() == window.id())
                    return router;
        return nullptr;
    }

    TestXConnection x_;
    StudioOutputMenu studio_{ExtensionState::shared(), AudioState::shared(), Settings::shared()};
    QMenu output_;
    QMenu* programFeed_ = nullptr;
    DashboardAudioControls dashboard_{AudioState::shared(), ScreenCaptureState::shared()};
    AddAudioSourceButton* addAudio_ = nullptr;
    std::unique_ptr<QWidget> teleprompter_{TeleprompterWindowContent::make(HUDService::shared(), Defaults::standard())};
    DesktopHUDBackgroundModeSelector* background_ = nullptr;
};

// A window whose title holds "&" is listed under its name in each menu of windows, with
// no letter of it taken for a keyboard shortcut.
TEST_F(ProgramWindowMenusTest, WindowNamesWithAnAmpersandShowAsTheyAre)
{
    TestXWindow window(x_, 140, 140, 200, 120, 0x44aa66, "Q&A");
    const struct {
        const char* name;
        QMenu* menu;
    } menus[] = {{"Program Feed", programFeed_}, {"Add Audio Source", addAudio_->menu()}, {"teleprompter background", background_->menu()}};
    for (const auto& m : menus) {
        SCOPED_TRACE(m.name);
        QAction* row = rowOf(m.menu, window);
        ASSERT_TRUE(row) << "the window never reached the menu";
        EXPECT_EQ(test::visibleText(row->text()), QStringLiteral("VantleTest: Q&A"));
        EXPECT_EQ(test::mnemonics(row->text()), QString());
    }
}

// Two windows of one name are two sources of sound: the add button offers both, each
// adds the sound of its own window, and one taken leaves the other offered.
TEST_F(ProgramWindowMenusTest, TwoWindowsOfOneNameAreEachOfferedAndAddTheirOwnSound)
{
    TestXWindow first(x_, 100, 400, 200, 120, 0x2266cc, "Twin");
    TestXWindow second(x_, 400, 400, 200, 120, 0xcc4422, "Twin");
    QMenu* menu = addAudio_->menu();
    ASSERT_TRUE(rowOf(menu, first));
    ASSERT_TRUE(rowOf(menu, second)) << "a window of the same name hid the second";
    EXPECT_EQ(listedRow(menu, first)->text(), listedRow(menu, second)->text());

    listedRow(menu, first)->trigger();
    ASSERT_TRUE(test::spinUntil([&] { return routerOf(first) != nullptr; }, 10000)) << "no sound of the first window";
    EXPECT_FALSE(routerOf(second));
    EXPECT_FALSE(listedRow(menu, first)) << "the captured window is still offered";
    QAction* secondRow = listedRow(menu, second);
    ASSERT_TRUE(secondRow) << "the other window of its name went with it";

    secondRow->trigger();
    ASSERT_TRUE(test::spinUntil([&] { return routerOf(second) != nullptr; }, 10000)) << "no sound of the second window";
    EXPECT_TRUE(routerOf(first)) << "the second capture replaced the first";
    EXPECT_NE(routerOf(first), routerOf(second));
    EXPECT_FALSE(listedRow(menu, second));
}

// The settings panel of the main camera, as the program shows it, over the program
// scene that the running program renders.
class CameraPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(renderer_) << "the program's renderer is not the shared one";
        config_ = Settings::shared().configuration(camera_);
        panel_ = std::make_unique<CameraSettingsView>(camera_, config_, Settings::shared());
    }

    QUrl file(const QString& name, const QByteArray& contents) const
    {
        QFile out(dir_.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(contents);
        return QUrl::fromLocalFile(out.fileName());
    }
    // A cube file that grades every colour to `rgb` (components 0 to 1).
    QUrl cubeFile(const QString& name, const char* rgb) const
    {
        QByteArray text = "LUT_3D_SIZE 2\n";
        for (int i = 0; i < 8; ++i) text += QByteArray(rgb) + '\n';
        return file(name, text);
    }
    static void drop(QWidget* zone, const QUrl& url) { EXPECT_TRUE(test::dropURLs(zone, {url})); }

    // A program frame rendered with `camera` on the camera layer, copied out of the
    // renderer's output.
    QImage renderProgram(const PixelBufferRef& camera) const
    {
        QImage picture;
        renderQueue().sync([&] {
            renderer_->setCameraFrame(camera);
            renderer_->render();
            if (const PixelBufferRef out = renderer_->outputPixelBuffer()) picture = out->toImage();
        });
        return picture;
    }
    // Renders program frames (running the main loop between them, where the panel's
    // changes reach the scene) until the pixel at `at` is `rgb`.
    bool programShows(const PixelBufferRef& camera, QPoint at, QRgb rgb) const
    {
        return test::spinUntil([&] {
            const QImage picture = renderProgram(camera);
            return !picture.isNull() && isNear(picture.pixel(at), rgb);
        });
    }
    static bool isNear(QRgb a, QRgb b)
    {
        return std::abs(qRed(a) - qRed(b)) <= 3 && std::abs(qGreen(a) - qGreen(b)) <= 3 &&
               std::abs(qBlue(a) - qBlue(b)) <= 3 && std::abs(qAlpha(a) - qAlpha(b)) <= 3;
    }
    // A camera frame of the program's size, of `left` on its left half and `right` on
    // its right.
    static PixelBufferRef cameraFrame(QRgb left, QRgb right)
    {
        const PixelBufferRef frame =
            PixelBuffer::create({PixelFormat::BGRA, SceneRenderer::textureWidth, SceneRenderer::textureHeight});
        for (int y = 0; y < frame->height(); ++y) {
            auto* row = reinterpret_cast<quint32*>(frame->planeData(0) + y * frame->bytesPerRow(0));
            for (int x = 0; x < frame->width(); ++x) row[x] = x < frame->width() / 2 ? left : right;
        }
        return frame;
    }
    // The lookup tables the camera plane carries now.
    std::vector<std::shared_ptr<const LookupTable>> cameraPlaneTables() const
    {
        std::vector<std::shared_ptr<const LookupTable>> tables;
        renderQueue().sync([&] {
            for (const SceneFilter& filter : renderer_->layerStore(SceneLayerStore::camera)->node()->material->filters)
                if (filter.kind == SceneFilter::Kind::LookupTable) tables.push_back(filter.lookupTable);
        });
        return tables;
    }

    QTemporaryDir dir_;
    SceneRenderer* const renderer_ = dynamic_cast<SceneRenderer*>(&SceneRendererService::shared());
    const SourceSelection camera_ = VideoSourcesState::shared().mainCamera.get();
    std::shared_ptr<SourceConfiguration> config_;
    std::unique_ptr<CameraSettingsView> panel_;
};

TEST_F(CameraPanelTest, ADroppedCubeFileReplacesTheMainCamerasTableInTheProgramAndRemoveTakesItOff)
{
    const QPoint middle(SceneRenderer::textureWidth / 2, SceneRenderer::textureHeight / 2);
    const PixelBufferRef grey = cameraFrame(qRgb(128, 128, 128), qRgb(128, 128, 128));
    ASSERT_TRUE(programShows(grey, middle, qRgb(128, 128, 128))) << "the program shows no camera";

    drop(panel_->lutZone(), cubeFile(QStringLiteral("red.cube"), "1 0 0"));
    EXPECT_TRUE(programShows(grey, middle, qRgb(255, 0, 0))) << "the first table never showed";

    // The second table has the first one's tag, as every camera table has.
    const QUrl blue = cubeFile(QStringLiteral("blue.cube"), "0 0 1");
    drop(panel_->lutZone(), blue);
    EXPECT_TRUE(programShows(grey, middle, qRgb(0, 0, 255))) << "the second table never replaced the first";
    const auto tables = cameraPlaneTables();
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(*tables.front(), *CameraLookupTables::storedTable(Settings::shared(), camera_.name()));
    EXPECT_EQ(panel_->lutLabel()->text(), QStringLiteral("LUT Applied"));

    panel_->removeLUTButton()->click();
    EXPECT_TRUE(programShows(grey, middle, qRgb(128, 128, 128))) << "the table stayed after Remove";
    EXPECT_TRUE(cameraPlaneTables().empty());
}

TEST_F(CameraPanelTest, TheBackgroundImageShowsWhereTheKeyRemovesTheCameraAndNotOnceRemoved)
{
    // The key colour on the left of the camera's picture, a grey presenter on the right.
    const QRgb key = config_->chromaKey.wrappedValue.rgb();
    const QRgb presenter = qRgb(150, 150, 150);
    const PixelBufferRef camera = cameraFrame(key, presenter);
    const QPoint keyed(SceneRenderer::textureWidth / 4, SceneRenderer::textureHeight / 2);
    const QPoint kept(SceneRenderer::textureWidth * 3 / 4, SceneRenderer::textureHeight / 2);

    panel_->greenScreenSwitch()->click();
    ASSERT_TRUE(config_->chromaKeyEnabled.get());
    ASSERT_TRUE(programShows(camera, keyed, qRgba(0, 0, 0, 0))) << "the key removes nothing";

    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(qRgb(200, 40, 160));
    const QString path = dir_.filePath(QStringLiteral("beach.png"));
    ASSERT_TRUE(picture.save(path, "PNG"));
    drop(panel_->backgroundZone(), QUrl::fromLocalFile(path));
    EXPECT_TRUE(programShows(camera, keyed, qRgb(200, 40, 160))) << "the image never showed behind the camera";
    EXPECT_TRUE(isNear(renderProgram(camera).pixel(kept), presenter)) << "the image covers the camera";

    // "Remove" shows while the pointer is over the image.
    QHoverEvent hover(QEvent::HoverEnter, QPointF(5, 5), QPointF(5, 5), QPointF(-1, -1));
    QCoreApplication::sendEvent(panel_->backgroundZone(), &hover);
    ASSERT_TRUE(panel_->removeBackgroundButton()->isVisibleTo(panel_.get()));
    panel_->removeBackgroundButton()->click();
    EXPECT_FALSE(config_->backgroundImageURL.get());
    EXPECT_TRUE(programShows(camera, keyed, qRgba(0, 0, 0, 0))) << "the image stayed after Remove";
    EXPECT_TRUE(isNear(renderProgram(camera).pixel(kept), presenter));
}

} // namespace
} // namespace vantle

namespace vantle {
namespace {

QMenu* submenu(const QMenu& menu, const QString& title)
{
    for (QAction* item : menu.actions())
        if (item->menu() && test::visibleText(item->text()) == title) return item->menu();
    return nullptr;
}

// The dashboard's share pad over the program's own screen capture: it lists the X
// server's displays, shares the one chosen, and a click on the lit pad stops it again.
TEST(ProgramDashboardTest, TheSharePadSharesADisplayOfTheXServerAndAClickStopsIt)
{
    VANTLE_SKIP_IF_MISSING(test::missingDisplay());
    DashboardShareButton pad;
    pad.show();
    QAction* display = nullptr;
    test::spinUntil(
        [&] {
            pad.fillShareMenu();
            QMenu* displays = submenu(*pad.shareMenu(), QStringLiteral("Displays"));
            display = displays && !displays->actions().isEmpty() ? displays->actions().first() : nullptr;
            return display != nullptr;
        },
        10000);
    ASSERT_NE(display, nullptr) << "the X server's display is listed";
    EXPECT_TRUE(display->text().startsWith(QStringLiteral("Display ")));
    display->trigger();
    ASSERT_TRUE(test::spinUntil([] { return Presentation::shared().currentPresentingHost() != nullptr; }, 10000));
    EXPECT_EQ(Presentation::shared().currentPresentingHost(), static_cast<PresentingHost*>(&ScreenCaptureState::shared()));
    EXPECT_EQ(Presentation::shared().layout(), SceneLayout::contentWithPictureInPicture);
    EXPECT_EQ(pad.pad()->padStyle().outline, Color::brandPink());

    QTest::mouseClick(pad.pad(), Qt::LeftButton, {}, QPoint(20, 25));
    ASSERT_TRUE(test::spinUntil([] { return Presentation::shared().currentPresentingHost() == nullptr; }, 10000));
    EXPECT_EQ(pad.pad()->padStyle().outline, ControlPadStyle::inactiveOutline());
}

// The menu-bar item's popover as the program fills it: under the navigation row, which
// keeps the regular style, the presenting dashboard draws every pad in its compact face;
// a dashboard anywhere else draws them regular.
TEST(ProgramDashboardTest, TheMenuBarPopoverShowsTheDashboardWithCompactPads)
{
    VANTLE_SKIP_IF_MISSING(test::missingDisplay());
    StatusBarController controller(true, nullptr);
    ASSERT_NE(controller.menuController(), nullptr);
    controller.toggleMenu();
    ASSERT_TRUE(controller.isPopoverShown());
    StatusBarMenu& menu = *controller.menuController();
    auto* dashboard = qobject_cast<DashboardView*>(menu.dashboard());
    ASSERT_NE(dashboard, nullptr) << "the popover shows no dashboard";
    EXPECT_FALSE(dashboard->horizontal());
    EXPECT_EQ(dashboard->width(), 200);
    ASSERT_NE(menu.recordingControls(), nullptr);
    EXPECT_EQ(EnvironmentValues::dashboardStyle(menu.recordingControls()), DashboardStyle::regular);
    ASSERT_TRUE(test::spinUntil([&] { return dashboard->isVisible(); }));

    // Each pad's symbol frame: 36 pixels wide when compact, 60 when regular.
    const auto symbolWidths = [](const QWidget& view) {
        std::vector<int> widths;
        for (const ControlPad* pad : view.findChildren<ControlPad*>())
            if (pad->isVisible()) widths.push_back(pad->symbolLabel()->width());
        return widths;
    };
    const std::vector<int> compact = symbolWidths(*dashboard);
    ASSERT_FALSE(compact.empty());
    for (int width : compact) EXPECT_EQ(width, 36);
    for (const ControlPad* pad : dashboard->findChildren<ControlPad*>())
        EXPECT_EQ(EnvironmentValues::dashboardStyle(pad), DashboardStyle::compact);

    controller.toggleMenu();
    EXPECT_FALSE(controller.isPopoverShown());
    EXPECT_TRUE(menu.isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(menu.dashboard(), nullptr) << "a closed popover keeps its dashboard";

    DashboardView elsewhere;
    elsewhere.show();
    ASSERT_TRUE(test::spinUntil([&] { return elsewhere.isVisible(); }));
    const std::vector<int> regular = symbolWidths(elsewhere);
    ASSERT_EQ(regular.size(), compact.size());
    for (int width : regular) EXPECT_EQ(width, 60);
}

// The Help menu's "URL Commands" scene is one the program names for the application.
TEST(ProgramDashboardTest, TheProgramNamesTheURLCommandsWindow)
{
    const auto& contents = SceneContents::all();
    const auto found = std::find_if(contents.begin(), contents.end(), [](const SceneContents::Content& content) {
        return content.identifier == QStringLiteral("url-commands");
    });
    ASSERT_NE(found, contents.end());
    EXPECT_EQ(found->title, QStringLiteral("URL Commands"));
    std::unique_ptr<QWidget> window(found->makeContent());
    auto* reference = qobject_cast<URLCommandReference*>(window.get());
    ASSERT_NE(reference, nullptr);
    EXPECT_FALSE(reference->rows().isEmpty());
}

// A window's sound as the dashboard's audio panel takes it in: the add button's menu
// captures the window of the X server, the capture's pad opens its control panel, and
// Disconnect there ends the capture for good: it no longer runs, the screen capture no
// longer keeps it, its pad goes and the menu offers the window again.
TEST(ProgramAudioCaptureTest, DisconnectEndsAWindowsAudioCaptureAndItsPadGoes)
{
    VANTLE_SKIP_IF_MISSING(test::missingDisplay());
    TestXConnection x;
    ASSERT_TRUE(x.ok());
    TestXWindow player(x, 200, 200, 320, 180, 0x33aa55, "Player");
    auto* capture = dynamic_cast<ScreenCapture*>(&ScreenCaptureState::shared());
    ASSERT_NE(capture, nullptr) << "the program's screen capture is not the shared one";
    AddAudioSourceButton add(AudioPadLayout::vertical, AudioState::shared(), *capture);
    AudioInputsView inputs(AudioPadLayout::vertical, AudioState::shared(), MusicActor::shared(), *capture);

    // The menu's row of the window, once the capture has listed it on its own poll.
    const auto rowOf = [&] {
        add.rebuildMenu();
        for (QAction* item : add.menu()->actions())
            if (item->data().toULongLong() == player.id()) return item;
        return static_cast<QAction*>(nullptr);
    };
    ASSERT_TRUE(test::spinUntil([&] { return rowOf() != nullptr; }, 10000)) << "the window never reached the menu";
    rowOf()->trigger();

    const auto streamOf = [&]() -> std::shared_ptr<WindowStream> {
        for (const auto& stream : capture->streams.get())
            if (stream->window && stream->window->windowId == player.id()) return stream;
        return nullptr;
    };
    const auto padOf = [&](const std::shared_ptr<WindowStream>& stream) -> AudioPad* {
        inputs.refresh();
        for (AudioPad* pad : inputs.pads())
            if (pad->router().get() == stream->audioRouter()) return pad;
        return nullptr;
    };
    ASSERT_TRUE(test::spinUntil([&] { return streamOf() && streamOf()->audioRouter(); }, 10000))
        << "choosing the window started no capture of its sound";
    std::weak_ptr<WindowStream> stream = streamOf();
    EXPECT_TRUE(stream.lock()->started.get());
    AudioPad* pad = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (pad = padOf(stream.lock())) != nullptr; })) << "the capture has no pad";
    EXPECT_TRUE(pad->sourceFound()) << "the screen capture keeps the window's stream";
    EXPECT_NE(pad->sourceIconName(), QStringLiteral("exclamationmark.triangle.fill"));
    EXPECT_EQ(rowOf(), nullptr) << "a captured window is not offered again";

    inputs.show();
    pad->detailsButton()->click();
    QPointer<AudioControlPanel> panel;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* candidate = qobject_cast<AudioControlPanel*>(window); candidate && candidate->isVisible()) panel = candidate;
    ASSERT_NE(panel, nullptr);
    panel->disconnectButton()->click();

    EXPECT_EQ(streamOf(), nullptr) << "the screen capture still keeps the stream";
    if (const auto left = stream.lock()) EXPECT_FALSE(left->started.get()) << "the stream still runs";
    EXPECT_TRUE(test::spinUntil([&] {
        inputs.refresh();
        return std::none_of(inputs.pads().begin(), inputs.pads().end(), [](AudioPad* shown) {
            return shown->router()->source().kind() == AudioSourceSelection::Kind::screen;
        });
    })) << "the capture's pad stayed";
    EXPECT_NE(rowOf(), nullptr) << "the window is not offered again";
    if (panel) panel->close();
}

TEST(ProgramAudioPadTest, AMicrophoneThatIsGoneCountsAsFoundOnlyWhileTheProgramPlaysAMovie)
{
    VANTLE_SKIP_IF_MISSING(test::missingDisplay());
    test::GeneratedMovies movies;
    ASSERT_TRUE(movies.makeColourMovie(QStringLiteral("clip.mp4"), 0));
    auto unplugged = std::make_shared<AEAudioDevice>(AudioObjectID(7001));
    unplugged->setUID(QStringLiteral("uid-unplugged"));
    unplugged->setName(QStringLiteral("Unplugged Mic"));
    auto router = std::make_shared<FakeRouter>(std::nullopt,
                                               AudioSourceSelection::device(AvailableAudioInputDevice::make(unplugged)),
                                               false, nullptr, 1.0, false);
    AudioPad pad(router, AudioPadLayout::horizontal);
    const auto warned = [&] { return pad.sourceIcon()->objectName() == QLatin1String("exclamationmark.triangle.fill"); };
    ASSERT_TRUE(warned());
    EXPECT_EQ(pad.sourceIcon()->toolTip(), QStringLiteral("Mic not found"));

    // The program's movie player makes a movie current: the pad redraws with its own icon.
    MoviePlaybackHost& player = MoviePlaybackHost::shared();
    bool opened = false;
    player.playMovie(QUrl::fromLocalFile(movies.path(QStringLiteral("clip.mp4"))), [&] { opened = true; });
    ASSERT_TRUE(test::spinUntil([&] { return opened; }, 30000));
    ASSERT_NE(player.presentable(), nullptr) << "the movie did not open";
    EXPECT_TRUE(pad.sourceFound());
    EXPECT_FALSE(warned());
    EXPECT_TRUE(pad.sourceIcon()->toolTip().isEmpty());

    bool stopped = false;
    Presentation::shared().stopSharing([&] { stopped = true; });
    ASSERT_TRUE(test::spinUntil([&] { return stopped; }));
    ASSERT_EQ(player.presentable(), nullptr);
    EXPECT_TRUE(warned()) << "no movie is current any more";
}

} // namespace
} // namespace vantle
