// The program's parts put card editing's views into the places editor views keep for them:
// the movie panel of a card with a movie shows the media item editor. On a private
// PipeWire this process joins.
#include "app/main/ProgramParts.h"

#include "app/editor/cards/BigVideoPreview.h"
#include "app/editor/cards/CardEditorViewMakers.h"
#include "app/editor/cards/ImageDropZoneView.h"
#include "app/editor/cards/MediaItemEditor.h"
#include "app/editor/window/DeckSlideEditor.h"
#include "app/editor/window/SharedMoviePanel.h"
#include "app/model/Card.h"
#include "app/model/MediaItem.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/VideoSourcesState.h"
#include "tests/support/AudioSession.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>

#include <gtest/gtest.h>

namespace vantle {
namespace {

class CardEditorViewsWiringTest : public test::AudioSessionSuite {};

TEST_F(CardEditorViewsWiringTest, TheMoviePanelOfTheRunningProgramShowsTheMediaItemEditor)
{
    // The parts come first because the views built below take what they show from what the parts
    // install.
    auto parts = std::make_unique<ProgramParts>();
    const auto doc = TarquelleDoc::fromText(QStringLiteral("# Movie"));
    const auto card = doc->script()->cards().front();
    // The movie is stored on the slide, so a card parsed without one gets an empty slide first.
    if (!card->slide.get()) card->slide.set(std::make_shared<Slide>());
    card->slide.get()->mediaItem.set(std::make_shared<MediaItem>(
        QStringLiteral("clip.mp4"), QStringLiteral("public.mpeg-4"), std::nullopt, nullptr, false, std::nullopt, false,
        MediaTime::zero(), MediaItemFollowAction::pause, 0.7f, 1.0f, 1.0f));
    // The panel's binding points at this local, so it is declared outside the block and outlives
    // the panel. Null means no import is under way.
    std::shared_ptr<MediaIngestion> ingestion;
    {
        SharedMoviePanel panel(doc, card, Binding<std::shared_ptr<MediaIngestion>>::to(&ingestion));
        // The cast gives null both for no child and for a child of another type, so the one
        // assertion covers both before the editor is used.
        auto* editor = qobject_cast<MediaItemEditor*>(panel.child());
        ASSERT_NE(editor, nullptr);
        // The click goes through the real toggle, and the check reads the card's own item: the
        // editor has to write to the model, not just change its look.
        editor->muteVideoToggle()->click();
        EXPECT_TRUE(card->slide.get()->mediaItem.get()->mute.get());
    }
    // The panel was destroyed at the end of the block, so no view is left when the parts go.
    parts.reset();
}

TEST_F(CardEditorViewsWiringTest, TheDeckSlideEditorShowsTheCardsMovieAndImageSlotsGetDropZones)
{
    auto parts = std::make_unique<ProgramParts>();
    const auto doc = TarquelleDoc::fromText(QStringLiteral("# Movie"));
    const auto card = doc->script()->cards().front();
    if (!card->slide.get()) card->slide.set(std::make_shared<Slide>());
    const auto slide = card->slide.get();
    {
        ASSERT_NE(VideoSourcesState::installed(), nullptr);
        // The editor is built while the slide has no movie, so the preview expected below can only
        // come from its following the slide's changes.
        DeckSlideEditor editor(doc, card, slide, *VideoSourcesState::installed());
        EXPECT_EQ(editor.moviePreview(), nullptr);
        slide->mediaItem.set(std::make_shared<MediaItem>(
            QStringLiteral("clip.mp4"), QStringLiteral("public.mpeg-4"), std::nullopt, nullptr, false, std::nullopt,
            false, MediaTime::zero(), MediaItemFollowAction::pause, 0.7f, 1.0f, 1.0f));
        // No events are processed between setting the item and this check, so the preview has to
        // change within the set itself, here and when the item is cleared.
        EXPECT_NE(qobject_cast<BigVideoPreview*>(editor.moviePreview()), nullptr);
        slide->mediaItem.set(nullptr);
        EXPECT_EQ(editor.moviePreview(), nullptr);
    }
    const auto& make = CardEditorViewMakers::installed().imageDropZone;
    // Checked before the call, since no maker may be installed.
    ASSERT_TRUE(make);
    std::unique_ptr<QWidget> zone(make(doc, card, slide, SlideImageType::background(), nullptr));
    ASSERT_NE(qobject_cast<ImageDropZoneView*>(zone.get()), nullptr);
    // The zone is deleted ahead of the parts whose maker built it.
    zone.reset();
    parts.reset();
}

} // namespace
} // namespace vantle
