// The card preview of the editor column: the slide drawn at the box width / 1920 in a
// 16:9 box, the background image fitted or filling, the camera bubble's rules and its
// undoable picture-in-picture toggle, the main camera's own preview behind the slide and
// in the bubble, the live pictures of the card's camera and shared sources under the
// slide, and the layout commands of the Card menu.
#include "tests/app/editor/window/EditorWindowFixture.h"

#include "app/editor/cards/CaptureNamePreview.h"
#include "app/editor/cards/CardEditorViewMakers.h"
#include "app/editor/cards/CardEditorViews.h"
#include "app/editor/window/CardSlideMenu.h"
#include "app/editor/window/DeckEditor.h"
#include "app/editor/window/DeckSlideEditor.h"
#include "app/editor/window/PictureInPicturePreview.h"
#include "app/editor/window/SlideLayoutShortcut.h"
#include "app/editor/window/SlidePreviewBox.h"
#include "app/model/MediaItem.h"
#include "app/model/Slide.h"
#include "app/shell/VideoSourcesState.h"
#include "app/shell/views/DocumentWindowState.h"
#include "app/shell/views/ScreenMagnificationGestureHandler.h"
#include "app/sources/CaptureDeviceStream.h"
#include "app/sources/ScreenCapture.h"
#include "app/sources/WindowStream.h"
#include "app/sources/views/CaptureVideoPreviewView.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/UndoManager.h"
#include "tests/app/sources/FakeCaptureSession.h"
#include "tests/support/Prerequisites.h"

#include <QBuffer>
#include <QImage>

namespace vantle {
namespace {

using test::spinEvents;
using test::spinUntil;

// The other fields are placeholders. The tests need just the item's presence on a slide, its name
// and the trimming flag they set afterwards, and no movie data is supplied here.
std::shared_ptr<MediaItem> movie(const QString& name)
{
    return std::make_shared<MediaItem>(name, QStringLiteral("public.mpeg-4"), std::nullopt, nullptr, false, std::nullopt,
                                       false, MediaTime(), MediaItemFollowAction::pause, MediaItem::defaultVolume,
                                       MediaItem::defaultPlaybackRate, MediaItem::defaultOpacity);
}

// Encodes a one-colour picture of the given pixel size in memory. The buffer writes straight into
// bytes and has to be open for writing before save() is called, so no temporary file is needed.
QByteArray png(QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The document is a member initialiser, so it exists before SetUp() runs, and GoogleTest makes a
// new fixture object for each test, so edits to the cards don't carry over. State reached through
// shared() or static functions does outlive a test. first() reads the script afresh on every call
// and needs at least one card in it.
class DeckEditorTest : public test::EditorWindowFixture {
protected:
    std::shared_ptr<TarquelleDoc> doc = document({QStringLiteral("# Title\n* point"), QStringLiteral("Plain words")});
    std::shared_ptr<Card> first() const { return doc->script()->cards().front(); }
};

// A pure table check with no window. The digit is the layout's place in the menu counted from one,
// so moving a layout in the menu means changing its key here too.
TEST(SlideLayoutShortcutTable, TheMenuLayoutsTakeCtrlAndTheirPlaceAndFullScreenHasNone)
{
    const std::pair<SlideLayout, QKeySequence> table[] = {
        {SlideLayout::lowerThird, QKeySequence(Qt::CTRL | Qt::Key_1)}, {SlideLayout::left, QKeySequence(Qt::CTRL | Qt::Key_2)},
        {SlideLayout::right, QKeySequence(Qt::CTRL | Qt::Key_3)},      {SlideLayout::center, QKeySequence(Qt::CTRL | Qt::Key_4)},
        {SlideLayout::upperThird, QKeySequence(Qt::CTRL | Qt::Key_5)},
    };
    // The table key is compared with an optional result, so a layout that returns no shortcut
    // fails as well as one with the wrong key.
    for (const auto& [layout, keys] : table) EXPECT_EQ(SlideLayoutShortcut::menuKeyboardShortcut(layout), keys) << rawValue(layout).toStdString();
    EXPECT_EQ(SlideLayoutShortcut::menuKeyboardShortcut(SlideLayout::fullScreenEphemeral), std::nullopt);
}

TEST_F(DeckEditorTest, A960WideBoxDrawsTheSlideAtHalfScaleWithA140PointBubble)
{
    first()->sharedSourceName = QStringLiteral("Display 1920 x 1080");   // video content: the bubble shows
    DeckEditor editor(doc, VideoSourcesState::shared(), first());
    editor.resize(960 + 40, 1000);
    editor.show();
    spinEvents();
    SlidePreviewBox* box = editor.previewBox();
    // Sizing the box directly makes its width exact, whatever margins the editor leaves around it.
    // The height of 800 is more than 16:9 needs, so the width decides: 960 * 9 / 16 = 540, and the
    // scale is 960 / 1920 = 0.5.
    box->resize(960, 800);
    spinEvents();
    EXPECT_EQ(box->boxRect().size(), QSize(960, 540));
    DeckSlideEditor* slide = editor.slideEditor();
    ASSERT_NE(slide, nullptr);
    EXPECT_DOUBLE_EQ(slide->layoutScale(), 0.5);
    ASSERT_NE(slide->bubble(), nullptr);
    // At half scale, 140 corresponds to 280 in the 1920-wide layout, so the bubble shrinks
    // together with the slide.
    EXPECT_DOUBLE_EQ(slide->bubble()->diameter(), 140);
    // QRect::bottomRight() names the last pixel inside the rectangle, (959, 539) for a 960 by 540
    // slide. Both sides use that convention, so they can be compared exactly.
    EXPECT_EQ(slide->bubble()->geometry().bottomRight(), slide->rect().bottomRight()) << "in the bottom-trailing corner";
    slide->grab();   // draws: the slide reports its elements
    EXPECT_FALSE(slide->capturedFrames().frames().empty());
}

// One editor stays open while the card changes under it, so this checks that the preview follows
// the model and not merely that it starts out right. Each change needs spinEvents() before the
// bubble is looked at again.
TEST_F(DeckEditorTest, TheBubbleFollowsVideoContentBackgroundAndTrimming)
{
    const auto card = first();
    const auto& slide = card->slide.get();
    ASSERT_NE(slide, nullptr);
    DeckEditor editor(doc, VideoSourcesState::shared(), card);
    editor.resize(800, 600);
    editor.show();
    spinEvents();
    // Looks the bubble up again on every call, because it comes and goes as the card changes. A
    // pointer kept from an earlier step could point to a deleted widget.
    const auto bubble = [&] { return editor.slideEditor() ? editor.slideEditor()->bubble() : nullptr; };
    EXPECT_EQ(bubble(), nullptr) << "no video content and no background image";

    slide->backgroundImageFilename = QStringLiteral("back.png");
    spinEvents();
    EXPECT_NE(bubble(), nullptr) << "a background image brings the bubble";
    // The image is removed before the camera is named, so the bubble expected next can't be there
    // on the image's account.
    slide->backgroundImageFilename = std::nullopt;
    card->cameraSourceName = QStringLiteral("Desk Camera");
    spinEvents();
    EXPECT_NE(bubble(), nullptr) << "a second camera is video content";

    slide->mediaItem = movie(QStringLiteral("clip.mp4"));
    spinEvents();
    ASSERT_NE(bubble(), nullptr);
    // The camera source is still named at this point and would bring the bubble by itself, so its
    // absence shows that trimming overrides the other reasons. The flag is set on the media item,
    // not on the slide, so the preview has to notice changes inside the item too.
    slide->mediaItem.get()->trimming = true;
    spinEvents();
    EXPECT_EQ(bubble(), nullptr) << "gone while the movie is trimmed";
    slide->mediaItem.get()->trimming = false;
    spinEvents();
    EXPECT_NE(bubble(), nullptr) << "back when trimming ends";
}

TEST_F(DeckEditorTest, ClickingTheBubbleTogglesPictureInPictureWithUndoAndMovesTheCamera)
{
    const auto card = first();
    card->sharedSourceName = QStringLiteral("Display 1920 x 1080");
    // The rest of the test counts clicks from this state. If new cards began with
    // picture-in-picture off, each later expectation about it would be reversed.
    ASSERT_TRUE(card->pictureInPicture.get());
    UndoManager& undo = *doc->undoManager();
    // Starts from an empty undo stack, so that undo() below can reach nothing but the clicks.
    undo.removeAllActions();
    // Held by pointer so that the test can destroy the editor before undoing. The undo action must
    // therefore work on the card and not on any widget of the editor.
    auto editor = std::make_unique<DeckEditor>(doc, VideoSourcesState::shared(), card);
    editor->resize(800, 600);
    editor->show();
    spinEvents();
    PictureInPicturePreview* bubble = editor->slideEditor()->bubble();
    ASSERT_NE(bubble, nullptr);
    EXPECT_FALSE(editor->showsFullSizeCamera()) << "picture-in-picture on: the camera is in the bubble";
    EXPECT_EQ(bubble->opacity(), 1.0);

    QTest::mouseClick(bubble, Qt::LeftButton);
    spinEvents();
    EXPECT_FALSE(card->pictureInPicture.get());
    EXPECT_EQ(bubble->opacity(), PictureInPicturePreview::offOpacity) << "nearly invisible";
    EXPECT_TRUE(editor->showsFullSizeCamera());
    // Still there, and still taking clicks.
    ASSERT_EQ(editor->slideEditor()->bubble(), bubble);
    QTest::mouseClick(bubble, Qt::LeftButton);
    spinEvents();
    EXPECT_TRUE(card->pictureInPicture.get()) << "two clicks give the first value back";

    // The setting has now gone on, off, on, off. The undo must give on again and the redo off.
    QTest::mouseClick(bubble, Qt::LeftButton);
    spinEvents();
    EXPECT_FALSE(card->pictureInPicture.get());
    // The preview may be gone by the time the user undoes.
    editor.reset();
    undo.undo();
    EXPECT_TRUE(card->pictureInPicture.get());
    undo.redo();
    EXPECT_FALSE(card->pictureInPicture.get());
}

TEST_F(DeckEditorTest, TheBackgroundImageFillsOrFitsTheBox)
{
    // A tall red picture: fitted it leaves the sides of the 16:9 box clear; filling it covers them.
    doc->container()->setChild(QStringLiteral("tall.png"), FileWrapper::regularFile(png(QSize(100, 400), Qt::red)));
    // The slide is replaced with an empty one, so that no text is drawn over the sampled pixels.
    const auto card = doc->script()->cards().at(1);
    card->slide = std::make_shared<Slide>();
    const auto& slide = card->slide.get();
    slide->backgroundImageFilename = QStringLiteral("tall.png");
    const struct {
        SlideContentMode mode;
        bool sidesRed;
    } cases[] = {{SlideContentMode::fit, false}, {SlideContentMode::fill, true}};
    // At 640 by 360, fitting scales the 100 by 400 picture by 0.9 to 90 by 360, which covers x
    // from 275 to 365. Filling scales it by 6.4 to 640 by 2560 and crops the height. The sample at
    // x = 10 is therefore red just when filling, and the one at x = 320 in both modes.
    for (const auto& c : cases) {
        slide->backgroundMode = c.mode;
        // A new layer is made after the mode is set, and grab() renders a widget that was never
        // shown, so no event loop is needed here.
        DeckSlideEditor layer(doc, card, slide, VideoSourcesState::shared());
        layer.resize(640, 360);
        const QImage picture = layer.grab().toImage();
        const QColor side = picture.pixelColor(10, 180);
        const QColor middle = picture.pixelColor(320, 180);
        // Limits are used in place of an exact colour, to allow for scaling and blending. A white
        // pixel fails on green and a black one on red, so neither passes as the picture.
        EXPECT_EQ(middle.red() > 200 && middle.green() < 60, true) << int(c.mode);
        EXPECT_EQ(side.red() > 200 && side.green() < 60, c.sidesRed) << int(c.mode);
    }
}

// The main camera, while it is a capture device, is shown by its own preview view: full
// size behind the slide while picture-in-picture is off, in the bubble while it is on.
TEST_F(DeckEditorTest, ACaptureDeviceMainCameraShowsItsOwnPreviewBehindTheSlideAndInTheBubble)
{
    // Filled in when the stream calls the factory below. The factory gives the session's ownership
    // away, so this pointer is good only while the stream keeps the session.
    test::FakeCaptureSession* session = nullptr;
    CaptureDevice device;
    device.localizedName = QStringLiteral("Desk Cam");
    const auto stream = CaptureDeviceStream::make(device, std::nullopt, nullptr, [&](const CaptureDevice&, QString*) {
        auto made = std::make_unique<test::FakeCaptureSession>();
        session = made.get();
        return made;
    });
    ASSERT_NE(stream, nullptr);
    VideoSourcesState& sources = VideoSourcesState::shared();
    // The selection is made before the editor exists, so the preview has to pick it up while being
    // built. This state is shared, and the choice lasts until it is replaced, as happens at the
    // end of the test.
    sources.mainCamera = SourceSelection::captureDevice(stream);

    const auto card = first();
    card->sharedSourceName = QStringLiteral("END");   // no video content: the camera stays behind
    card->slide.get()->backgroundImageFilename = QStringLiteral("back.png");   // ... and the bubble shows
    DeckEditor editor(doc, sources, card);
    editor.resize(800, 600);
    editor.show();
    spinEvents();
    // Searches the whole subtree of one host and accepts a null host. The camera layer and the
    // bubble are searched separately, which tells their two views apart.
    const auto viewIn = [](QWidget* host) { return host ? host->findChild<CaptureVideoPreviewView*>() : nullptr; };
    // The layer is found by its object name, so renaming it in the preview box makes this lookup
    // return null.
    QWidget* cameraLayer = editor.previewBox()->findChild<QWidget*>(QStringLiteral("cameraLayer"));
    ASSERT_NE(cameraLayer, nullptr);
    CaptureVideoPreviewView* behind = viewIn(cameraLayer);
    ASSERT_NE(behind, nullptr);
    EXPECT_EQ(behind->stream(), stream);
    EXPECT_EQ(behind->geometry(), cameraLayer->rect()) << "it fills the box";
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(session->isRunning()) << "the preview runs the device";

    test::SolidFrame green(64, 36, 0xff00ff00, 1);
    session->push(green.frame);
    const QPoint middle = cameraLayer->rect().center();
    // The picture may arrive some time after push(), so the layer is grabbed repeatedly until it
    // shows. A one-colour frame stays that colour when scaled, which allows an exact comparison.
    ASSERT_TRUE(spinUntil([&] { return cameraLayer->grab().toImage().pixel(middle) == 0xff00ff00u; }));

    PictureInPicturePreview* bubble = editor.slideEditor()->bubble();
    ASSERT_NE(bubble, nullptr);
    CaptureVideoPreviewView* inBubble = viewIn(bubble);
    ASSERT_NE(inBubble, nullptr);
    EXPECT_EQ(inBubble->stream(), stream);
    card->pictureInPicture = false;
    spinEvents();
    EXPECT_TRUE(inBubble->isHidden()) << "picture-in-picture off: the bubble is all but invisible";
    card->pictureInPicture = true;
    spinEvents();
    EXPECT_FALSE(inBubble->isHidden());
    // The picture is scaled by 16/9 about the bubble's centre and cut to its circle.
    EXPECT_LE((inBubble->geometry().center() - bubble->rect().center()).manhattanLength(), 2);
    // A bubble of diameter 140 needs a view about 249 wide, so some 54 hang over on either side
    // and the mask cuts them off. The tolerance of 2 covers rounding to whole pixels.
    EXPECT_NEAR(inBubble->width(), bubble->diameter() * 16 / 9, 2);
    // The mask is in the view's own coordinates: its corner lies outside the circle and its centre
    // inside.
    EXPECT_FALSE(inBubble->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(inBubble->mask().contains(inBubble->rect().center()));

    // Another kind of camera leaves no preview; the device is let go.
    sources.mainCamera = SourceSelection::none();
    spinEvents();
    EXPECT_EQ(viewIn(cameraLayer), nullptr);
    EXPECT_EQ(viewIn(bubble), nullptr);
    // The test still holds the stream here, so the session stopped because the previews went away,
    // not because the stream was destroyed.
    EXPECT_FALSE(session->isRunning());
}

// The card's camera source and shared source are shown live, by name, in their places of
// the layer stack: under the zoom surface and under the slide, which is drawn on top.
class DeckEditorSourcesTest : public DeckEditorTest {
protected:
    // The base fixture is set up first. Listing the displays finishes through a callback, so the
    // event loop has to run until it arrives, and the display's name can be read only after that.
    void SetUp() override
    {
        DeckEditorTest::SetUp();
        VANTLE_SKIP_IF_MISSING(test::missingDisplay());
        bool done = false;
        capture.refresh([&] { done = true; });
        ASSERT_TRUE(spinUntil([&] { return done; }, 10000));
        ASSERT_TRUE(capture.displays.get() && !capture.displays.get()->empty());
        displayName = capture.displays.get()->front().captureName();
        // Copied before install() puts the real makers in place; taken afterwards, the copy would
        // hold the new ones.
        makers = CardEditorViewMakers::installed();
        CardEditorViews::install();
        ScreenCaptureState::install(&capture);
    }
    void TearDown() override
    {
        // The installed pointer refers to a member of this fixture, so it is cleared before that
        // member is destroyed.
        ScreenCaptureState::install(nullptr);
        CardEditorViewMakers::installed() = makers;
        DeckEditorTest::TearDown();
    }
    // Gives null both for a missing widget and for one of another type, so one null check in the
    // test covers the two cases.
    static CaptureNamePreview* preview(QWidget* widget) { return qobject_cast<CaptureNamePreview*>(widget); }

    ScreenCapture capture{false};
    QString displayName;
    CardEditorViewMakers makers;
};

TEST_F(DeckEditorSourcesTest, TheCardsNamedSourcesShowLiveUnderTheSlide)
{
    const auto card = first();
    // Both sources name the same display on purpose: two previews of one source are the case where
    // a stream might wrongly be shared.
    card->cameraSourceName = displayName;
    card->sharedSourceName = displayName;
    card->slide.get()->mediaItem = movie(QStringLiteral("clip.mp4"));
    DeckEditor editor(doc, VideoSourcesState::shared(), card);
    editor.resize(800, 600);
    editor.show();
    spinEvents();
    DeckSlideEditor* slide = editor.slideEditor();
    ASSERT_NE(slide, nullptr);
    CaptureNamePreview* camera = preview(slide->cameraSourcePreview());
    CaptureNamePreview* shared = preview(slide->sharedSourcePreview());
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(camera->name(), displayName);
    EXPECT_EQ(shared->name(), displayName);
    ASSERT_NE(camera->stream(), nullptr);
    ASSERT_NE(shared->stream(), nullptr);
    EXPECT_NE(camera->stream(), shared->stream()) << "each preview runs a stream of its own";
    EXPECT_TRUE(camera->stream()->started.get() && shared->stream()->started.get());
    EXPECT_EQ(shared->geometry(), slide->rect());

    // Bottom to top: camera source, zoom surface, movie, shared source, slide, then the bubble.
    const QObjectList stack = slide->children();
    // Qt paints sibling widgets in the order of their parent's child list, later ones on top, so a
    // higher index means nearer the viewer.
    const auto level = [&](QObject* layer) { return stack.indexOf(layer); };
    ASSERT_NE(slide->moviePreview(), nullptr);
    auto* zoom = slide->findChild<ScreenMagnificationGestureHandler*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(zoom, nullptr);
    EXPECT_LT(level(camera), level(zoom));
    EXPECT_LT(level(zoom), level(slide->moviePreview()));
    EXPECT_LT(level(slide->moviePreview()), level(shared));
    EXPECT_LT(level(shared), level(slide->slideLayer()));
    ASSERT_NE(slide->bubble(), nullptr);
    EXPECT_LT(level(slide->slideLayer()), level(slide->bubble()));
    EXPECT_TRUE(camera->testAttribute(Qt::WA_TransparentForMouseEvents) &&
                shared->testAttribute(Qt::WA_TransparentForMouseEvents))
        << "the movie's controls and the zoom surface keep the mouse";
    slide->grab();   // the slide is still drawn, on its own layer
    EXPECT_FALSE(slide->capturedFrames().frames().empty());

    // A new name restarts the same preview (a name of no source shows nothing); the same
    // name leaves it; no name removes it.
    const auto cameraStream = camera->stream();
    card->cameraSourceName = QStringLiteral("VantleTest: Gone");
    spinEvents();
    ASSERT_EQ(slide->cameraSourcePreview(), camera);
    // The switch of streams isn't finished when the name changes. The old stream's stopped flag
    // and the null stream are checked only once the preview reports that it is done.
    ASSERT_TRUE(spinUntil([&] { return !camera->changing(); }, 10000));
    EXPECT_FALSE(cameraStream->started.get());
    EXPECT_EQ(camera->stream(), nullptr);
    // Kept so that the same stream can be compared after the name is set again, and asked whether
    // it stopped once its preview is gone.
    const auto displayStream = shared->stream();
    card->sharedSourceName = displayName;
    spinEvents();
    EXPECT_EQ(shared->stream(), displayStream);
    card->sharedSourceName = std::nullopt;
    spinEvents();
    EXPECT_EQ(slide->sharedSourcePreview(), nullptr);
    EXPECT_FALSE(displayStream->started.get()) << "the dropped preview stopped its stream";
}

TEST_F(DeckEditorTest, CardMenuLayoutsActOnTheFocusedCardWithUndoAndSetTheLayoutOfNewSlides)
{
    DocumentWindow* window = openActive(doc);
    DeckEditorWindow* editor = editorOf(window);
    ASSERT_NE(editor, nullptr);
    QMenu* cardMenu = menuTitled(window, QStringLiteral("Card"));
    ASSERT_NE(cardMenu, nullptr);
    // The default layout belongs to the Slide class and not to this document, so it is remembered
    // here and put back on the last line; the redo below leaves it at right.
    const SlideLayout defaultBefore = Slide::defaultLayout();

    // Typing an empty text changes nothing in the card; it serves to give the card the focus that
    // the menu's commands act on.
    typeInto(*editor->cardList(), *first(), QString());
    ASSERT_TRUE(spinUntil([&] { return editor->windowState().focusedCard.get() == first(); }));
    // The menu brings its items up to date on this signal, so emitting it does the work without
    // opening a popup.
    emit cardMenu->aboutToShow();
    EXPECT_TRUE(cardMenu->menuAction()->isVisible()) << "a card has focus";
    QStringList titles;
    for (QAction* action : cardMenu->actions()) titles.append(action->text());
    // The window's own items come first; the card's production-software scenes follow them.
    EXPECT_EQ(titles.mid(0, 2), QStringList({QStringLiteral("Layout"), QStringLiteral("Dark Text")}));
    // Emptying the menu for its next showing keeps the scene submenus.
    emit cardMenu->aboutToShow();
    QStringList again;
    for (QAction* action : cardMenu->actions()) again.append(action->text());
    EXPECT_EQ(again, titles);
    EXPECT_EQ(titles.mid(titles.size() - 2), QStringList({QStringLiteral("&OBS Scene"), QStringLiteral("&Ecamm Live Scene")}));

    const auto& slide = first()->slide.get();
    const SlideLayout before = slide->layout.get();
    // The key goes to whichever widget has focus, as it would from a keyboard, so the shortcut
    // must work while the card's text is being edited.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_3, Qt::ControlModifier);
    spinEvents();
    EXPECT_EQ(slide->layout.get(), SlideLayout::right);
    EXPECT_EQ(Slide::defaultLayout(), SlideLayout::right);
    // The list counts from zero, so index 2 is the third layout, the one on Ctrl+3.
    EXPECT_TRUE(editor->cardSlideMenu()->layoutActions().at(2)->isChecked());
    doc->undoManager()->undo();
    EXPECT_EQ(slide->layout.get(), before);
    // The undo sets the default to the slide's earlier layout. It is compared with that value and
    // not with the default saved at the start.
    EXPECT_EQ(Slide::defaultLayout(), before);
    doc->undoManager()->redo();
    EXPECT_EQ(slide->layout.get(), SlideLayout::right);

    editor->cardSlideMenu()->darkTextAction()->trigger();
    EXPECT_TRUE(slide->darkText.get());
    // This takes back the dark text alone, as the newest step; the layout change made before it is
    // a separate one.
    doc->undoManager()->undo();
    EXPECT_FALSE(slide->darkText.get());
    Slide::setDefaultLayout(defaultBefore);
}

} // namespace
} // namespace vantle
