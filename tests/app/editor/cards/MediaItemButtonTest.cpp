// The movie lozenge: present while the slide has a movie, and clear about a movie whose
// file the document no longer holds.
#include "EditZoneFixture.h"

#include "app/editor/cards/CardEditorViews.h"
#include "app/editor/cards/LozengePopover.h"
#include "app/editor/cards/MediaItemButton.h"
#include "app/editor/inspector/IngestionProgressView.h"
#include "app/editor/inspector/MediaIngestion.h"
#include "app/model/MediaItem.h"

#include <QLabel>

namespace vantle::test {
namespace {

// setMovie() changes only the slide's item and puts no file into the package. Each test adds the
// file itself or leaves it out, and that is what makes a movie present or missing.
class MediaItemButtonTest : public EditZoneFixture {
protected:
    void setMovie(const QString& name)
    {
        card->slide.get()->mediaItem = std::make_shared<MediaItem>(
            name, QStringLiteral("public.mpeg-4"), std::nullopt, nullptr, false, std::nullopt, false, MediaTime::zero(),
            MediaItem::FollowAction::pause, 1.0f, 1.0f, 1.0f);
        settle();
    }
};

TEST_F(MediaItemButtonTest, FollowsTheSlidesMovie)
{
    open("Text\n");
    EXPECT_EQ(lozenge<MediaItemButton>(), nullptr);
    // The file goes in before the item names it, so the lozenge finds it when it first appears.
    doc->container()->setChild("clip.mp4", FileWrapper::regularFile("movie"));
    setMovie("clip.mp4");
    auto* button = lozenge<MediaItemButton>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "clip.mp4");
    EXPECT_FALSE(button->isMissing());
    card->slide.get()->mediaItem = nullptr;
    settle();
    EXPECT_EQ(lozenge<MediaItemButton>(), nullptr);
}

TEST_F(MediaItemButtonTest, AMovieWhoseFileIsMissingSaysSoAndLosesNothing)
{
    // The image line gives the zone a lozenge of another kind, so the movie's has to be found by
    // its type.
    open("! a.png\nText\n");
    setMovie("gone.mp4");
    // Taken with the missing movie already set: opening and closing the popover must neither drop
    // the item nor change the text.
    const DocumentSnapshot before = snapshot();
    auto* button = lozenge<MediaItemButton>();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isMissing());
    EXPECT_TRUE(button->toolTip().contains("gone.mp4"));
    EXPECT_EQ(button->text(), "gone.mp4");
    button->setEditing(true);
    auto* message = button->popover()->findChild<QLabel*>("missingMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->text().contains("missing"));
    button->setEditing(false);
    settle();
    EXPECT_EQ(snapshot(), before);
    // The file comes back (a replacement): the lozenge is a plain movie lozenge again.
    doc->container()->setChild("gone.mp4", FileWrapper::regularFile("movie"));
    // The item still has the same name, so nothing on the slide has changed by itself. The signal
    // is sent by hand, and the lozenge looks for the file again on receiving it.
    emit card->slide.get()->changed();
    EXPECT_FALSE(lozenge<MediaItemButton>()->isMissing());
}

TEST_F(MediaItemButtonTest, ShowsHowFarTheCardsMovieImportGot)
{
    CardEditorViews::install();   // the movie panel's editor, as the program has it
    open("Text\n");
    doc->container()->setChild("clip.mp4", FileWrapper::regularFile("movie"));
    setMovie("clip.mp4");
    auto* button = lozenge<MediaItemButton>();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->trailingText().isEmpty());

    // The path need not exist: the test only holds this import and sets its progress by hand.
    const auto import = std::make_shared<MediaIngestion>(QUrl::fromLocalFile("/somewhere/new.mov"), false);
    button->ingestion().set(import);
    EXPECT_TRUE(button->trailingText().isEmpty());   // no conversion yet
    import->progress = IngestionProgress{420, 1000};
    // The label is the done part of the total: 420 of 1000 gives 42%.
    EXPECT_EQ(button->trailingText(), "42%");
    import->progress = IngestionProgress{1000, 1000};
    // Full progress is still shown; it is the finished flag that clears the label.
    EXPECT_EQ(button->trailingText(), "100%");
    import->finished = true;
    EXPECT_TRUE(button->trailingText().isEmpty());

    // The editor in the popover shows the running conversion with its Cancel button.
    const auto running = std::make_shared<MediaIngestion>(QUrl::fromLocalFile("/somewhere/other.mov"), false);
    running->progress = IngestionProgress{1, 4};
    // Set before the popover opens, so the editor meets an import that is already under way.
    button->ingestion().set(running);
    button->setEditing(true);
    auto* progress = button->popover()->findChild<IngestionProgressView*>();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->face(), IngestionProgressView::Face::progress);
    progress->dismiss();   // cancelling clears the card's import
    // Popover and lozenge share one binding, so dismissing the progress in the first empties it
    // for the second as well.
    EXPECT_EQ(button->ingestion().get(), nullptr);
    EXPECT_TRUE(button->trailingText().isEmpty());
    button->setEditing(false);
}

} // namespace
} // namespace vantle::test
