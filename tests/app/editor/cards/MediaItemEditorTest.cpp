// The media item editor as the card's movie panel shows it: every setting it writes, which
// of those writes can be undone and redone, and what it shows for a movie whose file is
// missing.
#include "app/editor/cards/CardEditorViews.h"
#include "app/editor/cards/MediaItemEditor.h"
#include "app/sources/views/TrimmingBar.h"
#include "app/sources/views/VideoPlayerView.h"
#include "app/editor/inspector/MediaIngestion.h"
#include "app/editor/window/OpenPanel.h"
#include "app/editor/window/SharedMoviePanel.h"
#include "app/model/MediaItem.h"
#include "app/shell/views/DocumentWindowState.h"
#include "platform/core/FileWrapper.h"
#include "tests/app/editor/window/DocumentSnapshot.h"
#include "tests/app/editor/window/EditorPanelsFixture.h"
#include "tests/platform/media/GeneratedMovies.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantle;
using namespace vantle::test;

namespace {

// Builds an unmuted, untrimmed item that pauses at its end. Its starting values differ from those
// the undo test writes (volume 0.7 against 1.2, pause against next card), which that test needs to
// tell an edited item from a restored one.
std::shared_ptr<MediaItem> movie(const QString& name, std::optional<QUrl> originalURL = std::nullopt)
{
    return std::make_shared<MediaItem>(name, QStringLiteral("public.mpeg-4"), std::nullopt, nullptr, false,
                                       std::move(originalURL), false, MediaTime::zero(),
                                       MediaItem::FollowAction::pause, 0.7f, 1.0f, 1.0f);
}

// A card whose slide plays "clip.mp4" (12345 bytes in the package), shown through the
// movie panel with the editor the program installs.
class MediaItemEditorTest : public ::testing::Test {
protected:
    // The order matters: the editor has to be installed before a panel asks for one, and item and
    // file have to be in place before the panel opens on them.
    void SetUp() override
    {
        CardEditorViews::install();
        item = movie(QStringLiteral("clip.mp4"));
        document.card(0)->slide.get()->mediaItem.set(item);
        // The bytes are a run of 'x', so the file has a size to show but cannot be played. Tests
        // that need a player call showPlayableMovie().
        document.doc->container()->setChild(QStringLiteral("clip.mp4"), FileWrapper::regularFile(QByteArray(12345, 'x')));
        // The binding points at the fixture's own `ingestion`, so a test can read there what the
        // editor started.
        panel = std::make_unique<SharedMoviePanel>(document.doc, document.card(0), Binding<std::shared_ptr<MediaIngestion>>::to(&ingestion));
        panel->show();
    }
    void TearDown() override { OpenPanel::setChooser({}); }

    // Asked for again at each use, because the panel exchanges its child when the slide's item
    // changes. Null means that the panel shows something else, such as the drop zone.
    MediaItemEditor* editor() const { return qobject_cast<MediaItemEditor*>(panel->child()); }
    DocumentSnapshot snapshot() const { return DocumentSnapshot::of(*document.doc); }
    // What the slide holds now, while `item` stays the one from SetUp(); comparing the two tells
    // the same object from a replacement.
    std::shared_ptr<MediaItem> shownItem() const { return document.card(0)->slide.get()->mediaItem.get(); }

    // Puts a playable three-second movie into the package as "clip.mp4" and shows a new
    // panel, whose editor finds the movie through the window; true when it plays it.
    bool showPlayableMovie()
    {
        // The movie is generated once per test: a second call finds the file and only builds a new
        // window state and panel.
        if (!QFile::exists(movies.path(QStringLiteral("colours.mp4"))) &&
            !movies.makeColourMovie(QStringLiteral("colours.mp4"), 0))
            return false;
        QFile file(movies.path(QStringLiteral("colours.mp4")));
        if (!file.open(QIODevice::ReadOnly)) return false;
        document.doc->container()->setChild(QStringLiteral("clip.mp4"), FileWrapper::regularFile(file.readAll()));
        windowState = std::make_unique<DocumentWindowState>(document.doc, std::nullopt);
        panel = std::make_unique<SharedMoviePanel>(document.doc, document.card(0),
                                                   Binding<std::shared_ptr<MediaIngestion>>::to(&ingestion));
        // The window state is handed over before show(), since the editor finds the package's file
        // through it.
        editor()->setDocumentWindowState(windowState.get());
        panel->show();
        // No player view means that the movie could not be played, so callers assert on the result
        // before they use the player.
        return editor()->playerView() != nullptr;
    }
    // Opens the trimming bar with the editor's trim button.
    TrimmingBar* openTrimmingBar() const
    {
        // The button is a toggle, so call this only while the bar is closed: a click on an open
        // bar ends the trimming, and the result is null.
        editor()->trimButton()->click();
        return editor()->playerView()->isTrimming() ? editor()->playerView()->trimmingBar() : nullptr;
    }

    // The handles stand on `start` and `end` seconds (to a millisecond, or `slack`).
    static void expectHandles(const TrimmingBar& bar, double start, double end, double slack = 0.002)
    {
        // Times written with a scale of 600 fall on steps of 1/600 s, about 0.0017 s, so the usual
        // slack of 0.002 covers one step.
        EXPECT_NEAR(bar.start(), start, slack);
        EXPECT_NEAR(bar.end(), end, slack);
    }
    // The item keeps the stretch from `start` to `end` seconds.
    static void expectTrim(const std::optional<MediaTrim>& trim, double start, double end)
    {
        // A failed ASSERT leaves only this helper. It keeps an empty trim from being read, but the
        // calling test goes on.
        ASSERT_TRUE(trim);
        EXPECT_NEAR(trim->start.seconds(), start, 0.002);
        EXPECT_NEAR(trim->end.seconds(), end, 0.002);
    }

    // Members are destroyed from the last one up, so the panel goes first, before the window
    // state, the import and the document its editor refers to.
    PanelDocument document{1};
    std::shared_ptr<MediaItem> item;
    std::shared_ptr<MediaIngestion> ingestion;
    GeneratedMovies movies;
    std::unique_ptr<DocumentWindowState> windowState;
    std::unique_ptr<SharedMoviePanel> panel;
};

} // namespace

TEST_F(MediaItemEditorTest, EachUndoableSettingIsOneStepThatUndoesAndRedoes)
{
    struct Case {
        const char* name;
        std::function<void(MediaItemEditor&)> edit;
        std::function<bool(const MediaItem&)> edited;
    };
    // Each `edited` has to be false before its edit and again after undo. The slider's maximum
    // stands for a volume of 1.2 and 50 for half opacity. The picker's signal is emitted directly
    // with index 3, which is "Next Card".
    const Case cases[] = {
        {"mute video", [](MediaItemEditor& e) { e.muteVideoToggle()->click(); }, [](const MediaItem& m) { return m.mute.get(); }},
        {"mute mic", [](MediaItemEditor& e) { e.muteMicToggle()->click(); },
         [](const MediaItem& m) { return m.shouldMuteMicrophone.get(); }},
        {"volume", [](MediaItemEditor& e) { e.volumeSlider()->setValue(e.volumeSlider()->maximum()); },
         [](const MediaItem& m) { return qFuzzyCompare(m.volume.get(), 1.2f); }},
        {"end action", [](MediaItemEditor& e) { e.endActionPicker()->activated(3); },
         [](const MediaItem& m) { return m.followAction.get() == MediaItemFollowAction::nextCard; }},
        {"opacity", [](MediaItemEditor& e) { e.opacitySlider()->setValue(50); },
         [](const MediaItem& m) { return qFuzzyCompare(m.opacity.get(), 0.5f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(editor(), nullptr);
        const DocumentSnapshot before = snapshot();
        const int steps = document.undo().undoCount();
        c.edit(*editor());
        EXPECT_TRUE(c.edited(*item));
        EXPECT_EQ(document.undo().undoCount(), steps + 1);
        const DocumentSnapshot after = snapshot();
        // Proves that the snapshot sees this setting at all; otherwise the comparisons after undo
        // and redo would pass without meaning anything.
        EXPECT_NE(after, before);
        document.undo().undo();
        EXPECT_EQ(snapshot(), before);
        EXPECT_FALSE(c.edited(*item));
        document.undo().redo();
        EXPECT_EQ(snapshot(), after);
        // The cases share one item and one editor, so the redone edit is taken back to give the
        // next case the starting state.
        document.undo().undo();
    }
}

TEST_F(MediaItemEditorTest, ShowsVolumeOpacityAndMicrophoneStateAsTheItemHoldsThem)
{
    struct Case {
        float volume;
        const char* text;
        const char* symbol;
    };
    // The symbol goes by steps and not by exact value: silence has its own, 0.2 and 0.5 get one
    // and two waves, and both 0.7 and 1.2 get three. The text is not capped at 100%.
    const Case cases[] = {{0.0f, "0%", "speaker.slash"},    {0.2f, "20%", "speaker.wave.1"},
                          {0.5f, "50%", "speaker.wave.2"},  {0.7f, "70%", "speaker.wave.3"},
                          {1.2f, "120%", "speaker.wave.3"}};
    for (const Case& c : cases) {
        // Written to the item and not to the slider, then read at once: the labels follow the
        // item's own change without a turn of the event loop.
        item->volume.set(c.volume);
        EXPECT_EQ(editor()->volumeText()->text(), QString::fromLatin1(c.text)) << c.volume;
        EXPECT_EQ(editor()->volumeSymbol(), QString::fromLatin1(c.symbol)) << c.volume;
    }
    item->opacity.set(0.25f);
    EXPECT_EQ(editor()->opacityText()->text(), QStringLiteral("25%"));
    EXPECT_EQ(editor()->muteMicSymbol(), QStringLiteral("mic.fill"));
    editor()->muteMicToggle()->click();
    EXPECT_EQ(editor()->muteMicSymbol(), QStringLiteral("mic.slash.fill"));

    QStringList ends;
    for (int i = 0; i < editor()->endActionPicker()->count(); ++i) ends << editor()->endActionPicker()->itemText(i);
    // The order counts as well as the names, since the picker reports a choice by its index.
    EXPECT_EQ(ends, (QStringList{"Loop", "Pause", "Stop", "Next Card"}));
    EXPECT_EQ(editor()->fileNameLabel()->text(), QStringLiteral("clip.mp4"));
    // The expected text comes from the same locale rules, so it holds on any machine; in English,
    // 12345 bytes read 12.3 kB.
    EXPECT_EQ(editor()->fileSizeLabel()->text(), QLocale().formattedDataSize(12345, 1, QLocale::DataSizeSIFormat));
}

TEST_F(MediaItemEditorTest, SpeedAndTrimmingAreWrittenWithoutUndoAndTrimsUndoAndRedo)
{
    QStringList speeds;
    for (int i = 0; i < editor()->speedPicker()->count(); ++i) speeds << editor()->speedPicker()->itemText(i);
    EXPECT_EQ(speeds, (QStringList{"0.25x", "0.50x", "0.75x", "1.00x", "1.25x", "1.50x", "2.00x", "4.00x", "8.00x",
                                   "16.00x", "32.00x"}));
    const int steps = document.undo().undoCount();
    // Index 6 of the list above is "2.00x".
    editor()->speedPicker()->activated(6);
    EXPECT_FLOAT_EQ(item->playbackRate.get(), 2.0f);

    int cardChanges = 0;
    QObject::connect(document.card(0).get(), &ObservableObject::willChange, [&] { ++cardChanges; });
    editor()->trimButton()->click();
    EXPECT_TRUE(item->trimming.get());
    editor()->trimButton()->click();
    EXPECT_FALSE(item->trimming.get());
    // At least one notice from the card for each of the two clicks; further ones are allowed.
    EXPECT_GE(cardChanges, 2);
    // Neither the speed nor switching trimming on and off has added an undo step.
    EXPECT_EQ(document.undo().undoCount(), steps);

    // An untrimmed item gives no result at all, not a stretch from zero to the movie's end.
    EXPECT_FALSE(editor()->trimResult());
    const DocumentSnapshot untrimmed = snapshot();
    // The stored file is no movie, so there is no length to hold the trim against: 5 and 12
    // seconds come back as given.
    editor()->setTrimResult(MediaTrim{MediaTime::fromSeconds(5, 600), MediaTime::fromSeconds(12, 600)});
    ASSERT_TRUE(editor()->trimResult());
    EXPECT_DOUBLE_EQ(editor()->trimResult()->start.seconds(), 5.0);
    EXPECT_DOUBLE_EQ(editor()->trimResult()->end.seconds(), 12.0);
    // Start and end are two values on the item, but together they make one step.
    EXPECT_EQ(document.undo().undoCount(), steps + 1);
    const DocumentSnapshot trimmed = snapshot();
    editor()->setTrimResult(MediaTrim{MediaTime::fromSeconds(1, 600), MediaTime::fromSeconds(3, 600)});
    const DocumentSnapshot retrimmed = snapshot();

    // Each trim is one step back to the stretch before it, and redo goes forward again.
    document.undo().undo();
    EXPECT_EQ(snapshot(), trimmed);
    document.undo().undo();
    EXPECT_EQ(snapshot(), untrimmed);
    EXPECT_FALSE(editor()->trimResult());
    document.undo().redo();
    EXPECT_EQ(snapshot(), trimmed);
    document.undo().redo();
    EXPECT_EQ(snapshot(), retrimmed);

    // Clearing resets both ends, an empty end time and a start of zero, and the undo below shows
    // that this is a step of its own.
    editor()->setTrimResult(std::nullopt);
    EXPECT_FALSE(item->endTime.get());
    EXPECT_DOUBLE_EQ(item->startTime.get().seconds(), 0.0);
    document.undo().undo();
    EXPECT_EQ(snapshot(), retrimmed);
}

TEST_F(MediaItemEditorTest, RemoveShowsTheDropZoneAndUndoBringsTheSameItemBack)
{
    const DocumentSnapshot before = snapshot();
    editor()->removeButton()->click();
    EXPECT_EQ(shownItem(), nullptr);
    // The editor is gone as soon as the click returns, with no event processing in between.
    EXPECT_EQ(editor(), nullptr);
    document.undo().undo();
    // Compares pointers: undo puts back the very same object, so references held to it are good
    // for the restored movie.
    EXPECT_EQ(shownItem(), item);
    EXPECT_EQ(snapshot(), before);
    ASSERT_NE(editor(), nullptr);
    document.undo().redo();
    EXPECT_EQ(shownItem(), nullptr);
}

TEST_F(MediaItemEditorTest, ReplaceCancelledChangesNothing)
{
    OpenPanel::setChooser([](QWidget*, const QStringList& extensions, bool directories, OpenPanel::Answer answer) {
        // Checked inside the chooser, which also fixes that folders cannot be picked.
        EXPECT_EQ(extensions, (QStringList{"mov", "mp4", "m4v", "webm"}));
        EXPECT_FALSE(directories);
        answer(std::nullopt);
    });
    const DocumentSnapshot before = snapshot();
    const int steps = document.undo().undoCount();
    editor()->replaceButton()->click();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(shownItem(), item);
    // A cancelled choice must not even begin an import, so the binding stays empty.
    EXPECT_EQ(ingestion, nullptr);
    EXPECT_EQ(document.undo().undoCount(), steps);
}

TEST_F(MediaItemEditorTest, ReplaceWithAnUnreadableMovieKeepsTheChosenItemAndCanBeUndone)
{
    QTemporaryDir folder;
    const QUrl chosen = QUrl::fromLocalFile(folder.filePath(QStringLiteral("gone.mov")));   // never written
    OpenPanel::setChooser([&](QWidget*, const QStringList&, bool, OpenPanel::Answer answer) { answer(chosen); });
    const DocumentSnapshot before = snapshot();
    editor()->replaceButton()->click();

    // No events are processed after the click, so the import has to have failed, with both its
    // flags set, by the time click() returns.
    ASSERT_NE(ingestion, nullptr);
    EXPECT_EQ(ingestion->url(), chosen);
    EXPECT_TRUE(ingestion->finished.get());
    EXPECT_TRUE(ingestion->error.get());
    // The failed import does not bring the old movie back. The slide keeps a new item that is
    // named after the chosen file and has the old one's volume and end action.
    const auto provisional = shownItem();
    ASSERT_NE(provisional, nullptr);
    EXPECT_EQ(provisional->filename.get(), QStringLiteral("gone.mov"));
    EXPECT_EQ(provisional->originalURL, chosen);
    EXPECT_FLOAT_EQ(provisional->volume.get(), 0.7f);
    EXPECT_EQ(provisional->followAction.get(), MediaItemFollowAction::pause);
    QCoreApplication::processEvents();   // the panel shows the editor of the new item
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->previewURL(), chosen);   // the preview reloads from the chosen file

    document.undo().undo();
    // One undo takes back the whole replacement and returns the original object.
    EXPECT_EQ(shownItem(), item);
    EXPECT_EQ(snapshot(), before);
}

// Builds the editor directly, without the panel, so the window state can be handed over before the
// editor is first shown.
TEST(MediaItemEditorMissingFile, ShowsNoPreviewNorSizeAndStillEdits)
{
    CardEditorViews::install();
    PanelDocument document(1);
    auto item = movie(QStringLiteral("missing.mp4"));
    document.card(0)->slide.get()->mediaItem.set(item);
    std::shared_ptr<MediaIngestion> ingestion;
    DocumentWindowState state(document.doc, std::nullopt);
    MediaItemEditor editor(document.doc, document.card(0), document.card(0)->slide.get(), item,
                           Binding<std::shared_ptr<MediaIngestion>>::to(&ingestion));
    editor.setDocumentWindowState(&state);
    editor.show();

    EXPECT_FALSE(editor.previewURL());
    EXPECT_TRUE(editor.fileSizeLabel()->text().isEmpty());
    EXPECT_EQ(editor.fileNameLabel()->text(), QStringLiteral("missing.mp4"));
    const DocumentSnapshot before = DocumentSnapshot::of(*document.doc);
    // A setting belongs to the item and not to the file, so it can be changed and undone while the
    // file is absent.
    editor.muteVideoToggle()->click();
    EXPECT_TRUE(item->mute.get());
    document.undo().undo();
    EXPECT_EQ(DocumentSnapshot::of(*document.doc), before);

    // Once the package holds it, a new editor finds the file through the window.
    document.doc->container()->setChild(QStringLiteral("missing.mp4"), FileWrapper::regularFile("movie"));
    MediaItemEditor found(document.doc, document.card(0), document.card(0)->slide.get(), item,
                          Binding<std::shared_ptr<MediaIngestion>>::to(&ingestion));
    found.setDocumentWindowState(&state);
    found.show();
    ASSERT_TRUE(found.previewURL());
    // The package holds the movie as bytes in a FileWrapper, yet the preview is given the URL of a
    // file on disk.
    EXPECT_TRUE(found.previewURL()->isLocalFile());
}

TEST_F(MediaItemEditorTest, PlaysAReadableMovieAndItsTrimButtonOpensTheTrimmingBar)
{
    // The package's "clip.mp4" is no movie: the editor shows no player, only its rows.
    EXPECT_EQ(editor()->playerView(), nullptr);

    ASSERT_TRUE(showPlayableMovie());
    EXPECT_FALSE(editor()->playerView()->isTrimming());

    TrimmingBar* bar = openTrimmingBar();
    // The next check allows 0.05 s, because the end handle comes from the generated movie's real
    // length and not from a stored time.
    ASSERT_TRUE(bar);
    // An untrimmed movie opens on its whole length.
    expectHandles(*bar, 0.0, 3.0, 0.05);
    bar->setStart(1.0);
    bar->setEnd(2.5);
    // Taken after the handles moved but before the trim is confirmed; undoing the trim has to lead
    // back to exactly this state.
    const DocumentSnapshot before = snapshot();
    bar->trimButton()->click();
    // Confirming does two things: it closes the trimming and writes the stretch to the item.
    EXPECT_FALSE(item->trimming.get());
    expectTrim(editor()->trimResult(), 1.0, 2.5);
    document.undo().undo();
    EXPECT_EQ(snapshot(), before);
}

TEST_F(MediaItemEditorTest, ATrimmedMovieReopensOnItsTrimAndCancelKeepsIt)
{
    // Written with no undo manager, so the trim leaves no step behind. The canUndo() check after
    // the cancel relies on that.
    MediaTrim::write(item, MediaTrim{MediaTime::fromSeconds(1.0, 600), MediaTime::fromSeconds(2.5, 600)}, nullptr);
    ASSERT_TRUE(showPlayableMovie());

    // A new editor's bar opens on the stored stretch, not on the whole movie.
    TrimmingBar* bar = openTrimmingBar();
    ASSERT_TRUE(bar);
    expectHandles(*bar, 1.0, 2.5);

    // Handles moved and then cancelled leave the trim as it was, with nothing to undo.
    bar->setStart(0.2);
    bar->setEnd(2.9);
    const DocumentSnapshot before = snapshot();
    bar->cancelButton()->click();
    // Cancelling has to end the trimming in two places, the item's flag and the player's view.
    EXPECT_FALSE(item->trimming.get());
    EXPECT_FALSE(editor()->playerView()->isTrimming());
    expectTrim(MediaTrim::read(*item), 1.0, 2.5);
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(document.undo().canUndo());

    // Opening again shows the kept stretch, not the cancelled handles.
    bar = openTrimmingBar();
    ASSERT_TRUE(bar);
    expectHandles(*bar, 1.0, 2.5);

    // A trim confirmed here is where the handles of the next editor open.
    bar->setStart(0.5);
    // These handles lie on both sides of the old start, 1.0, so the stretch opened next can only
    // be the new one.
    bar->setEnd(2.0);
    bar->trimButton()->click();
    // The new panel replaces the old one together with its bar, so `bar` must not be used until it
    // is assigned again. The trim survives because it is kept on the item.
    ASSERT_TRUE(showPlayableMovie());
    bar = openTrimmingBar();
    ASSERT_TRUE(bar);
    expectHandles(*bar, 0.5, 2.0);
}
