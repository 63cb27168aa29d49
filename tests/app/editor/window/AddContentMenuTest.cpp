/*
 * Triggers the items of the add-content menu by title and checks what each one writes to its card,
 * whether it closes the menu and whether undo takes it back. The fixture owns the document, the
 * screen capture and the two values the menu writes through bindings: whether it is open and the
 * running import. Items differ in their undo behaviour: music, camera, sharing and media changes
 * can be undone, while new triggers and the image prompt leave no step. Rows that depend on
 * outside lists or files change when rebuild() runs, so the tests call it after altering those
 * sources.
 */
#include "app/editor/window/AddContentMenu.h"

#include "app/editor/inspector/MediaIngestion.h"
#include "app/editor/window/OpenPanel.h"
#include "app/shell/ExternalLink.h"
#include "app/shell/VideoSourcesState.h"
#include "app/sources/MediaThumbnails.h"
#include "app/sources/ScreenCapture.h"
#include "tests/app/editor/window/EditorPanelsFixture.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantle;
using namespace vantle::test;

namespace {

// The screen capture's lists as the X server would report them.
ScreenCapture::Content desktopContent()
{
    const WindowInfo::Application editor{QStringLiteral("Text Editor"), QStringLiteral("org.gnome.TextEditor"), 11};
    const WindowInfo::Application browser{QStringLiteral("Firefox"), QStringLiteral("org.mozilla.firefox"), 12};
    ScreenCapture::Content content;
    content.displays = {DisplayInfo{1, QRect(0, 0, 1920, 1080)}};
    // Applications are given just as owners of windows. The Firefox row that a later test triggers
    // therefore has to be derived from the window that belongs to it.
    content.windows = {WindowInfo{101, QStringLiteral("Notes"), editor, QRect(0, 0, 400, 300)},
                       WindowInfo{102, QStringLiteral("Home"), browser, QRect(0, 0, 800, 600)}};
    return content;
}

struct AddContentMenuTest : ::testing::Test {
    // The video sources are one shared object that outlives a single test. Both values are set
    // anew for each test, which matters because one test cuts the list down to a single camera.
    AddContentMenuTest()
    {
        videoSources.videoSources = {SourceSelection::captureDevice(QStringLiteral("Front Camera")),
                                     SourceSelection::captureDevice(QStringLiteral("Desk Camera")),
                                     SourceSelection::debugImageCamera()};
        videoSources.mainCamera = SourceSelection::captureDevice(QStringLiteral("Front Camera"));
    }
    // The chooser is set through a static function and the one installed below captures a test's
    // local variables by reference. It has to be cleared before another test could call it.
    ~AddContentMenuTest() override { OpenPanel::setChooser({}); }

    // The bindings point at members of this fixture, so the menu must not outlive it. The tests
    // keep the returned menu in a local variable, which is gone before the fixture is.
    std::unique_ptr<AddContentMenu> menuFor(const std::shared_ptr<Card>& card)
    {
        return std::make_unique<AddContentMenu>(document.doc, card, Binding<std::shared_ptr<MediaIngestion>>::to(&ingestion),
                                                Binding<bool>::to(&open), &capture, videoSources);
    }
    void trigger(AddContentMenu& menu, const QString& title)
    {
        // Set to true before each trigger, so that a later check of open tells what this item did
        // and not what an earlier one left.
        open = true;
        QAction* item = menu.action(title);
        // A failed assertion here returns from this helper alone. The calling test goes on, and
        // its own checks then run without the item having been triggered.
        ASSERT_NE(item, nullptr) << title.toStdString();
        item->trigger();
    }

    PanelDocument document;
    ScreenCapture capture{false};
    VideoSourcesState& videoSources = VideoSourcesState::shared();
    std::shared_ptr<MediaIngestion> ingestion;
    bool open = true;
};

} // namespace

TEST_F(AddContentMenuTest, SectionsComeInOrderWithTheirItems)
{
    auto menu = menuFor(document.card(0));
    QStringList sections;
    // Section titles are separators that carry text. Separators without text are plain dividing
    // lines and are left out of the comparison.
    for (QAction* item : menu->actions())
        if (item->isSeparator() && !item->text().isEmpty()) sections << item->text();
    EXPECT_EQ(sections, (QStringList{"Media", "Second camera", "Screen Sharing", "Music", "Triggers"}));
    for (const char* title : {"Background Image", "Video", "Video Background", "Generate Image", "Share Window...",
                              "Share App...", "Load Music", "Fade To...", "Stop Music", "Open a Website",
                              "Add Keystroke Trigger", "Add OSC Trigger", "Jump To Doc", "Start Recording",
                              "Finish Recording"})
        EXPECT_NE(menu->action(QString::fromUtf8(title)), nullptr) << title;
}

TEST_F(AddContentMenuTest, TriggerItemsAppendNewTriggersWithoutUndo)
{
    struct Case {
        const char* title;
        Trigger::Base base;
        // Empty for the kinds whose base already says everything; the type is then not compared.
        std::optional<VantleTrigger::TriggerType> type;
        bool closes;
    };
    const Case cases[] = {
        {"Open a Website", Trigger::Base::url, std::nullopt, true},
        {"Add Keystroke Trigger", Trigger::Base::keystroke, std::nullopt, true},
        {"Add OSC Trigger", Trigger::Base::osc, std::nullopt, true},
        {"Jump To Doc", Trigger::Base::vantle, VantleTrigger::TriggerType::jumpToCard, false},
        {"Start Recording", Trigger::Base::vantle, VantleTrigger::TriggerType::startRecording, true},
        {"Finish Recording", Trigger::Base::vantle, VantleTrigger::TriggerType::finishRecording, true},
    };
    const auto card = document.card(0);
    auto menu = menuFor(card);
    // Every row adds to the same card, so the expected size grows by one each time, from 1 after
    // the first row to 6 after the last. An item that replaced the list or added two triggers
    // would break the count.
    std::size_t count = 0;
    for (const Case& c : cases) {
        trigger(*menu, QString::fromUtf8(c.title));
        ASSERT_TRUE(card->triggers.get().has_value());
        ASSERT_EQ(card->triggers.get()->size(), ++count) << c.title;
        const Trigger& added = card->triggers.get()->back();
        EXPECT_EQ(added.base(), c.base) << c.title;
        if (c.type) {
            EXPECT_EQ(added.vantle()->type.get(), *c.type) << c.title;
        }
        EXPECT_EQ(open, !c.closes) << c.title;
    }
    // The positions follow the table: the website trigger was added first and the keystroke
    // trigger second.
    EXPECT_EQ(card->triggers.get()->front().url()->url.get(), ExternalLink::webHost());
    EXPECT_EQ(card->triggers.get()->at(1).keystroke()->keystroke.get(), "");
    // Two website triggers are two triggers with their own ids.
    trigger(*menu, QStringLiteral("Open a Website"));
    EXPECT_NE(card->triggers.get()->back().id(), card->triggers.get()->front().id());
    // Seven triggers have been added by now, and still there is nothing to undo.
    EXPECT_FALSE(document.undo().canUndo());
}

TEST_F(AddContentMenuTest, MusicItemsReplaceTheCueWithUndo)
{
    struct Case {
        const char* title;
        MusicControl::Action action;
        double fade;
        float volume;
    };
    const Case cases[] = {
        {"Load Music", MusicControl::Action::start, 0.0, 0.5f},
        {"Fade To...", MusicControl::Action::fade, 0.3, 0.1f},
        {"Stop Music", MusicControl::Action::stop, 5.0, 0.5f},
    };
    const auto card = document.card(1);
    auto menu = menuFor(card);
    for (const Case& c : cases) {
        // The comparison after undo is between pointers, so the very same cue object has to come
        // back and not an equal copy. In the second round this is the cue that Load Music made in
        // the first.
        const auto before = card->musicControl.get();
        trigger(*menu, QString::fromUtf8(c.title));
        const auto& cue = card->musicControl.get();
        ASSERT_NE(cue, nullptr);
        EXPECT_EQ(cue->action.get(), c.action) << c.title;
        EXPECT_DOUBLE_EQ(cue->fadeTime.get(), c.fade) << c.title;
        EXPECT_FLOAT_EQ(cue->volume.get(), c.volume) << c.title;
        EXPECT_FALSE(cue->fileName.get().has_value());
        EXPECT_FALSE(open);
        // Undo brings back the cue it replaced, redo the new one.
        const auto added = cue;
        document.undo().undo();
        EXPECT_EQ(card->musicControl.get(), before) << c.title;
        // Redo also puts the new cue back for the next round to replace.
        document.undo().redo();
        EXPECT_EQ(card->musicControl.get(), added) << c.title;
    }
}

TEST_F(AddContentMenuTest, SecondCameraListsEverySourceButTheMainCamera)
{
    const auto card = document.card(0);
    auto menu = menuFor(card);
    // The main camera is left out by its name, while the debug image camera is offered like any
    // other source.
    EXPECT_EQ(menu->action(QStringLiteral("Front Camera")), nullptr);
    EXPECT_NE(menu->action(QStringLiteral("Debug")), nullptr);
    trigger(*menu, QStringLiteral("Desk Camera"));
    EXPECT_EQ(card->cameraSourceName.get(), QStringLiteral("Desk Camera"));
    EXPECT_FALSE(open);
    document.undo().undo();
    EXPECT_FALSE(card->cameraSourceName.get().has_value());

    // With every source named like the main camera, the section has no rows.
    videoSources.videoSources = {SourceSelection::captureDevice(QStringLiteral("Front Camera"))};
    // The shared list was changed behind the menu's back; rebuild() makes the rows anew from it.
    menu->rebuild();
    EXPECT_EQ(menu->action(QStringLiteral("Desk Camera")), nullptr);
}

TEST_F(AddContentMenuTest, ScreenSharingWritesCaptureNamesWithUndo)
{
    const auto card = document.card(2);
    auto menu = menuFor(card);
    // Before the first listing the submenus are empty and the desktop name is empty.
    EXPECT_TRUE(menu->action(QStringLiteral("Share Window..."))->menu()->actions().isEmpty());
    EXPECT_TRUE(menu->action(QStringLiteral("Share App..."))->menu()->actions().isEmpty());
    trigger(*menu, QStringLiteral("Share "));
    EXPECT_EQ(card->sharedSourceName.get(), QString(""));

    // Hands the capture a prepared listing in place of a real one, and the rebuild then turns it
    // into rows.
    capture.accept(desktopContent());
    menu->rebuild();
    struct Case {
        const char* row;
        const char* stored;
    };
    // A window is stored with its application in front, so the row Notes becomes Text Editor:
    // Notes. An application row stores the bare application name.
    const Case cases[] = {{"Notes", "Text Editor: Notes"}, {"Home", "Firefox: Home"}, {"Firefox", "Firefox"}};
    for (const Case& c : cases) {
        const auto before = card->sharedSourceName.get();
        trigger(*menu, QString::fromUtf8(c.row));
        EXPECT_EQ(card->sharedSourceName.get(), QString::fromUtf8(c.stored)) << c.row;
        EXPECT_FALSE(open);
        document.undo().undo();
        EXPECT_EQ(card->sharedSourceName.get(), before) << c.row;
        // The value is put back after the undo, so the next row must restore this name rather than
        // the one the card began with.
        document.undo().redo();
    }
}

TEST_F(AddContentMenuTest, GenerateImageAsksForAPromptWithoutUndo)
{
    const auto card = document.card(0);
    auto menu = menuFor(card);
    trigger(*menu, QStringLiteral("Generate Image"));
    ASSERT_NE(card->generatedContent.get(), nullptr);
    EXPECT_TRUE(card->generatedContent.get()->promptingUser.get());
    // Compared with an optional holding false, so a flag that was merely left unset would fail.
    EXPECT_EQ(card->generatedContent.get()->backgroundImage, std::optional<bool>(false));
    EXPECT_FALSE(open);
    EXPECT_FALSE(document.undo().canUndo());
}

TEST_F(AddContentMenuTest, VideoBackgroundAttachesTheSampleMovieOnlyWhenInstalled)
{
    // The card has no slide, so the item has to create one before it can attach the movie.
    const auto card = std::make_shared<Card>(QStringLiteral("No slide"));
    card->slide = nullptr;
    auto menu = menuFor(card);
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/vantle-kestrune/sample_content";
    // A copy left by an earlier run would enable the item, so it is removed first. The result is
    // ignored because the file may well not be there.
    QFile::remove(folder + "/pellory-tv-background.mov");
    menu->rebuild();   // as each showing does
    EXPECT_FALSE(menu->action(QStringLiteral("Video Background"))->isEnabled());
    // Triggered although the item is disabled, so that the card's state is checked and not just
    // the item's look.
    trigger(*menu, QStringLiteral("Video Background"));
    EXPECT_EQ(card->slide.get(), nullptr);   // nothing names a file the document lacks

    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray movie = readFixture(QStringLiteral("documents/Lecture.vantle/Media/clip.mov"));
    ASSERT_FALSE(movie.isEmpty());
    QFile file(folder + "/pellory-tv-background.mov");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(movie);
    // Closing writes out what the file object still buffers, so the import below reads the whole
    // movie.
    file.close();

    menu->rebuild();
    trigger(*menu, QStringLiteral("Video Background"));
    const auto slide = card->slide.get();
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->layout.get(), Slide::defaultLayout());
    const auto item = slide->mediaItem.get();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->filename.get(), "pellory-tv-background.mov");
    EXPECT_TRUE(item->mute.get());
    // Repetition comes from the follow action here, and the separate loop flag stays off.
    EXPECT_FALSE(item->loop.get());
    EXPECT_EQ(item->followAction.get(), MediaItem::FollowAction::loop);
    EXPECT_FLOAT_EQ(item->volume.get(), 0.7f);
    // The package must hold the same bytes under the same name the media item refers to.
    EXPECT_EQ(document.doc->container()->child("pellory-tv-background.mov")->contents(), movie);
    // Undo takes the movie off and keeps the new slide.
    document.undo().undo();
    EXPECT_EQ(card->slide.get(), slide);
    EXPECT_EQ(slide->mediaItem.get(), nullptr);
    QFile::remove(folder + "/pellory-tv-background.mov");
}

TEST_F(AddContentMenuTest, FileItemsImportTheChosenFileOrChangeNothing)
{
    const auto card = document.card(0);
    auto menu = menuFor(card);
    QStringList askedFor;
    std::optional<QUrl> answer;
    OpenPanel::setChooser([&](QWidget*, const QStringList& extensions, bool directories, OpenPanel::Answer done) {
        EXPECT_FALSE(directories);
        askedFor = extensions;
        done(answer);
    });

    // A cancelled panel changes nothing; "Video" closes the menu at once anyway.
    trigger(*menu, QStringLiteral("Video"));
    EXPECT_EQ(askedFor, MediaThumbnails::movieExtensions());
    EXPECT_FALSE(open);
    trigger(*menu, QStringLiteral("Background Image"));
    EXPECT_EQ(askedFor, MediaThumbnails::imageExtensions());
    EXPECT_FALSE(open);
    EXPECT_FALSE(card->slide.get()->backgroundImageFilename.get().has_value());
    // A cancelled panel must not even begin an import, so the binding has not been written.
    EXPECT_EQ(ingestion, nullptr);

    QTemporaryDir folder;
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(folder.filePath("backdrop.png")));
    answer = QUrl::fromLocalFile(folder.filePath("backdrop.png"));
    trigger(*menu, QStringLiteral("Background Image"));
    ASSERT_NE(ingestion, nullptr);
    // The import finishes later, while events are processed. Its error and the card's file name
    // mean nothing until the finished flag is set.
    ASSERT_TRUE(spinUntil([&] { return ingestion->finished.get(); }));
    EXPECT_FALSE(ingestion->error.get().has_value());
    EXPECT_FALSE(open);
    // The name is read from the card and then looked up in the package, so the test holds even if
    // the import stores the picture under another name.
    const auto stored = card->slide.get()->backgroundImageFilename.get();
    ASSERT_TRUE(stored.has_value());
    EXPECT_NE(document.doc->container()->child(*stored), nullptr);
    document.undo().undo();
    EXPECT_FALSE(card->slide.get()->backgroundImageFilename.get().has_value());
}
