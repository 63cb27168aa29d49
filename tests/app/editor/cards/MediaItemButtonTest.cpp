// The movie lozenge: present while the slide has a movie, and clear about a movie whose
// file the document no longer holds.
#include "EditZoneFixture.h"

#include "app/editor/cards/LozengePopover.h"
#include "app/editor/cards/MediaItemButton.h"
#include "app/model/MediaItem.h"

#include <QLabel>

namespace vantle::test {
namespace {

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
    open("! a.png\nText\n");
    setMovie("gone.mp4");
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
    emit card->slide.get()->changed();
    EXPECT_FALSE(lozenge<MediaItemButton>()->isMissing());
}

} // namespace
} // namespace vantle::test
