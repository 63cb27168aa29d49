/*
 * Tests a card's recording button against the recorder slot in the shared AppState. A test puts a
 * recorder into that slot, or lets the button have one made through the factory, and reads the
 * button's label and look. Pressing the button while a recorder is present fills the fixture's
 * ingestion member through a binding, and the test then polls that import until it has finished.
 * AppState outlives a single test, so the fixture empties the recorder slot and the factory when
 * it goes.
 */
#include "app/editor/window/CardRecordingButton.h"

#include "app/editor/inspector/MediaIngestion.h"
#include "app/output/Recorder.h"
#include "app/shell/AppState.h"
#include "tests/app/editor/window/EditorPanelsFixture.h"
#include "tests/platform/media/GeneratedMovies.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantle;
using namespace vantle::test;

namespace {

// The button gets the address of ingestion, so it must not outlive the fixture; each test holds it
// as a local, which ends first.
struct CardRecordingButtonTest : ::testing::Test {
    ~CardRecordingButtonTest() override
    {
        // Done in the destructor so that it also happens after an ASSERT has left the test body
        // early; a leftover recorder would change the label the next test starts with.
        AppState::shared().recorder = nullptr;
        AppState::setRecorderFactory({});
    }
    std::unique_ptr<CardRecordingButton> buttonFor(const std::shared_ptr<Card>& card)
    {
        return std::make_unique<CardRecordingButton>(card, Binding<std::shared_ptr<MediaIngestion>>::to(&ingestion),
                                                     document.doc, AppState::shared());
    }
    // A recorder whose movie is already at its place: stopping it hands the movie over at once.
    std::shared_ptr<output::Recorder> finishedRecorder(const QString& path)
    {
        return std::make_shared<output::Recorder>(path);
    }

    PanelDocument document{1};
    std::shared_ptr<MediaIngestion> ingestion;
    QTemporaryDir folder;
};

} // namespace

TEST_F(CardRecordingButtonTest, LabelFollowsTheRecordingState)
{
    auto button = buttonFor(document.card(0));
    EXPECT_EQ(button->look(), CardRecordingButton::Look::idle);
    EXPECT_EQ(button->button()->text(), "Record video");

    const auto recorder = finishedRecorder(folder.filePath("take.mov"));
    // No event loop turn stands between a state change and the label check after it, so the label
    // must be right at once, both when the recorder is swapped and when only its preparing flag
    // changes.
    recorder->preparing = true;
    AppState::shared().recorder = recorder;
    EXPECT_EQ(button->button()->text(), "Get Ready...");
    recorder->preparing = false;
    EXPECT_EQ(button->button()->text(), "Finish & Save Here");
    AppState::shared().recorder = nullptr;
    EXPECT_EQ(button->button()->text(), "Record video");
}

TEST_F(CardRecordingButtonTest, PressingWhileIdleStartsARecording)
{
    int made = 0;
    // The lambda refers to the local count, so it must not be called once this body has ended; the
    // fixture's destructor replaces it.
    AppState::setRecorderFactory([&](std::function<void(std::shared_ptr<Recorder>)> done) {
        ++made;
        done(finishedRecorder(folder.filePath("new.mov")));
    });
    auto button = buttonFor(document.card(0));
    button->button()->click();
    ASSERT_TRUE(spinUntil([] { return AppState::shared().recorder.get() != nullptr; }));
    EXPECT_EQ(made, 1);
    EXPECT_NE(button->look(), CardRecordingButton::Look::idle);
}

TEST_F(CardRecordingButtonTest, FinishingImportsTheMovieIntoTheCardWithoutUndo)
{
    VANTLE_SKIP_IF_MISSING(missingPrograms({QStringLiteral("ffmpeg")}));
    GeneratedMovies movies;
    ASSERT_TRUE(movies.makeColourMovie(QStringLiteral("take.mov")));
    const QString path = movies.path(QStringLiteral("take.mov"));
    const auto card = document.card(0);
    // With no slide to begin with, the import has to make one; the slide checks at the end rest on
    // this.
    card->slide = nullptr;
    auto button = buttonFor(card);
    AppState::shared().recorder = finishedRecorder(path);
    EXPECT_EQ(button->button()->text(), "Finish & Save Here");

    button->button()->click();
    ASSERT_NE(ingestion, nullptr);
    EXPECT_EQ(ingestion->url(), QUrl::fromLocalFile(path));
    // A host shows the embed question where the import asks one; here the answer is yes.
    ASSERT_TRUE(spinUntil([&] { return ingestion->finished.get() || ingestion->requestingConfirmation.get(); }, 30000));
    // The first wait ends on either the end or the question. Waiting for the end alone would run
    // into the 30 second limit whenever the import stood waiting for its answer.
    if (ingestion->requestingConfirmation.get()) ingestion->shouldIngest = true;
    ASSERT_TRUE(spinUntil([&] { return ingestion->finished.get(); }, 30000));
    EXPECT_FALSE(ingestion->error.get().has_value()) << ingestion->error.get().value_or(QString()).toStdString();
    ASSERT_NE(card->slide.get(), nullptr);
    ASSERT_NE(card->slide.get()->mediaItem.get(), nullptr);
    // The media item holds only a file name, so the package must have a member of that name for
    // the slide to find its movie.
    EXPECT_NE(document.doc->container()->child(card->slide.get()->mediaItem.get()->filename.get()), nullptr);
    EXPECT_EQ(AppState::shared().recorder.get(), nullptr);
    EXPECT_EQ(button->button()->text(), "Record video");
    EXPECT_FALSE(document.undo().canUndo());
}

TEST_F(CardRecordingButtonTest, AFailedImportLetsTheRecorderGoAndSaysWhere)
{
    const QString path = folder.filePath("missing.mov");   // the service left nothing there
    const auto card = document.card(0);
    // Kept from before the press, so the later comparison is one of identity: a failed import must
    // leave this very slide in place, still without media.
    const auto slide = card->slide.get();
    auto button = buttonFor(card);
    AppState::shared().recorder = finishedRecorder(path);
    button->button()->click();
    ASSERT_NE(ingestion, nullptr);
    // A failed import counts as finished too; only its error tells it from a good one.
    ASSERT_TRUE(spinUntil([&] { return ingestion->finished.get(); }, 30000));
    EXPECT_TRUE(ingestion->error.get().has_value());
    EXPECT_EQ(card->slide.get(), slide);
    EXPECT_EQ(slide->mediaItem.get(), nullptr);
    // Not stuck on a stopped recorder: the next press starts a new recording.
    EXPECT_EQ(AppState::shared().recorder.get(), nullptr);
    EXPECT_EQ(button->button()->text(), "Record video");
    // isHidden() asks about the label's own state. isVisible() would also depend on the parent
    // being on screen, and this test never shows the button.
    EXPECT_FALSE(button->errorLabel()->isHidden());
    EXPECT_TRUE(button->errorLabel()->text().contains(path));
}
