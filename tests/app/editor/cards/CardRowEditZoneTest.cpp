// The card list's rows carry the edit zone once card editing is installed, and a row
// recycled for another card shows that card's lozenges.
#include "app/editor/cards/CardAddButton.h"
#include "app/editor/cards/LozengePopover.h"
#include "app/editor/cards/StudioEditZoneTriggersRow.h"
#include "app/editor/window/CardTagsToolbarButtons.h"
#include "app/editor/cards/InlineCardImageButton.h"
#include "app/editor/window/CardRow.h"
#include "app/model/MusicControl.h"
#include "app/model/URLTrigger.h"
#include "tests/app/editor/cards/EditZoneCardListFixture.h"

#include <QToolButton>

namespace vantle::test {
namespace {

// Adds nothing to the card list fixture, which supplies the list, its cards and the undo manager;
// it only gives these tests a suite name.
class CardRowEditZoneTest : public EditZoneCardListFixture {};

TEST_F(CardRowEditZoneTest, EachRowShowsItsCardsLozengesAndEditsThemWithTheWindowsUndo)
{
    // Each string is the text of one card. The "! a.png" line is what gives the second card its
    // single lozenge, while the first card has none.
    open({"Plain", "Picture\n! a.png\n"});
    CardRow* plain = list->body()->rowFor(card(0)->id());
    CardRow* picture = list->body()->rowFor(card(1)->id());
    ASSERT_TRUE(plain && picture);
    auto* zone = dynamic_cast<StudioEditZoneTriggersRow*>(picture->editZone());
    ASSERT_NE(zone, nullptr);
    EXPECT_TRUE(dynamic_cast<StudioEditZoneTriggersRow*>(plain->editZone())->lozenges().isEmpty());
    ASSERT_EQ(zone->lozenges().size(), 1);
    // The row has to ask for at least the zone's height, or the lozenges would be cut off beside a
    // short text.
    EXPECT_GE(picture->preferredHeight(), zone->sizeHint().height());

    // Removing the image through its lozenge takes the whole "! a.png" line out of the text and
    // keeps the line break after "Picture".
    qobject_cast<InlineCardImageButton*>(zone->lozenges().front())->remove();
    EXPECT_EQ(card(1)->text(), "Picture\n");
    // Checked on the list's own undo manager: an edit recorded anywhere else would leave nothing
    // to undo here.
    ASSERT_TRUE(undo.canUndo());
    undo.undo();
    EXPECT_EQ(card(1)->text(), "Picture\n! a.png\n");
}

TEST_F(CardRowEditZoneTest, ARowGrowsWhenItsEditZoneGetsTallerThanItsText)
{
    open({"One line"});
    CardRow* row = list->body()->rowFor(card(0)->id());
    // Measured while the zone is still small. The text is not touched afterwards, so any growth
    // comes from the edit zone.
    const int before = row->height();
    card(0)->demoMode = true;
    card(0)->sharedSourceName = QString("Display 1920 x 1080");
    card(0)->musicControl = std::make_shared<MusicControl>(MusicControl::Action::stop, std::nullopt, 1.0, 1.0f);
    card(0)->triggers = Card::TriggerList{Trigger(std::make_shared<URLTrigger>(QUrl("https://example.org/1"))),
                                          Trigger(std::make_shared<URLTrigger>(QUrl("https://example.org/2"))),
                                          Trigger(std::make_shared<URLTrigger>(QUrl("https://example.org/3")))};
    // The row takes its new height while events are processed, so measuring before this could
    // still give the old one.
    spinEvents();
    EXPECT_GE(row->height(), row->editZone()->sizeHint().height());
    // The check above could hold for a row that was tall enough from the start; this one shows
    // that it really grew.
    EXPECT_GT(row->height(), before);
}

TEST_F(CardRowEditZoneTest, TheAddButtonOffersContentAndSlideLinesAndClosesAfterAnInsert)
{
    open({"Intro"});
    auto* zone = dynamic_cast<StudioEditZoneTriggersRow*>(list->body()->rowFor(card(0)->id())->editZone());
    CardAddButton* add = zone->addButton();
    ASSERT_NE(add, nullptr);
    // The button shows either a symbol or a text, never both or neither. The accessible name is
    // "Add" in both forms.
    EXPECT_EQ(add->text().isEmpty(), add->showsSymbol());
    EXPECT_EQ(add->accessibleName(), "Add");
    add->click();
    // Stops the test here if the click did not open the popover, as the lines below look inside
    // it.
    ASSERT_TRUE(add->isEditing());
    EXPECT_NE(add->contentMenu(), nullptr);
    EXPECT_FALSE(add->popover()->findChildren<QToolButton*>().isEmpty());
    auto* tags = add->popover()->findChild<CardTagsToolbarButtons*>();
    ASSERT_NE(tags, nullptr);
    const QString before = card(0)->text();
    tags->button("Title")->click();
    spinEvents();
    EXPECT_NE(card(0)->text(), before);
    // Inserting a line also closes the popover, which is checked only after events have run.
    EXPECT_FALSE(add->isEditing());
    ASSERT_TRUE(undo.canUndo());
    undo.undo();
    // A single undo must restore the text exactly, so the insert has to be one step.
    EXPECT_EQ(card(0)->text(), before);
}

} // namespace
} // namespace vantle::test
