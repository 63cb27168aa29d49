// The card list's rows carry the edit zone once card editing is installed, and a row
// recycled for another card shows that card's lozenges.
#include "app/editor/cards/StudioEditZoneTriggersRow.h"
#include "app/editor/cards/CardEditZoneInstaller.h"
#include "app/editor/cards/CardEditorViewMakers.h"
#include "app/editor/cards/InlineCardImageButton.h"
#include "app/editor/window/CardRow.h"
#include "tests/app/editor/window/CardListFixture.h"

namespace vantle::test {
namespace {

class CardRowEditZoneTest : public CardListFixture {
protected:
    void SetUp() override { CardEditZoneInstaller::install(); }
    void TearDown() override { CardEditorViewMakers::installed().editZone = nullptr; }
};

TEST_F(CardRowEditZoneTest, EachRowShowsItsCardsLozengesAndEditsThemWithTheWindowsUndo)
{
    open({"Plain", "Picture\n! a.png\n"});
    CardRow* plain = list->body()->rowFor(card(0)->id());
    CardRow* picture = list->body()->rowFor(card(1)->id());
    ASSERT_TRUE(plain && picture);
    auto* zone = dynamic_cast<StudioEditZoneTriggersRow*>(picture->editZone());
    ASSERT_NE(zone, nullptr);
    EXPECT_TRUE(dynamic_cast<StudioEditZoneTriggersRow*>(plain->editZone())->lozenges().isEmpty());
    ASSERT_EQ(zone->lozenges().size(), 1);
    EXPECT_GE(picture->preferredHeight(), zone->sizeHint().height());

    qobject_cast<InlineCardImageButton*>(zone->lozenges().front())->remove();
    EXPECT_EQ(card(1)->text(), "Picture\n");
    ASSERT_TRUE(undo.canUndo());
    undo.undo();
    EXPECT_EQ(card(1)->text(), "Picture\n! a.png\n");
}

} // namespace
} // namespace vantle::test
