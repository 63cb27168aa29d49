// Scrolling the card list: the "scrollToCard" notification, the scroll that follows the
// text being typed, a long script whose rows exist only near the visible part and stay
// right while the list scrolls from end to end, and rows that grow as their text does.
#include "tests/app/editor/window/CardListFixture.h"

#include "app/editor/window/CardGenerationPreview.h"
#include "app/services/CardTextGeneration.h"
#include "app/shell/NotificationCenter.h"

#include <QTextEdit>

namespace vantle::test {
namespace {

using CardListScrollTest = CardListFixture;

// Every built row shows its own card, sits at its card's place and overlaps no other.
void expectRowsConsistent(const DeckCardList& list, const Script& script)
{
    int lastBottom = -1;
    for (CardRow* row : list.builtRows()) {
        ASSERT_TRUE(row->card());
        ASSERT_TRUE(Script::firstIndexOfId(script.cards(), row->card().get())) << "a row of a card no longer listed";
        EXPECT_EQ(row->editor()->textEditor()->text(), row->card()->text());
        const auto extent = list.body()->rowExtent(row->card()->id());
        ASSERT_TRUE(extent);
        EXPECT_EQ(row->y(), extent->first);
        EXPECT_EQ(row->y() + row->height(), extent->second);
        EXPECT_GE(row->y(), lastBottom);
        lastBottom = row->y() + row->height();
    }
}

TEST_F(CardListScrollTest, TheNotificationScrollsToTheCardWhoseIdItCarries)
{
    open(numbered(60));
    const QUuid target = card(41)->id();
    ASSERT_FALSE(rowInView(target));

    LogCapture log;
    NotificationCenter::defaultCenter().post(DeckCardList::scrollToCardNotification,
                                             target.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_TRUE(log.contains(QStringLiteral("NotificatoinCenter scroll to ") + target.toString(QUuid::WithoutBraces).toUpper()));
    waitForScrolling();
    EXPECT_TRUE(rowInView(target));
    ASSERT_TRUE(list->rowFor(target));
    EXPECT_EQ(list->rowFor(target)->card()->id(), target);

    // Text that is no id only logs; an object that is no text is not even logged.
    const int at = list->scrollArea()->verticalScrollBar()->value();
    NotificationCenter::defaultCenter().post(DeckCardList::scrollToCardNotification, QStringLiteral("card seven"));
    EXPECT_TRUE(log.contains(QStringLiteral("NotificatoinCenter scroll to card seven")));
    NotificationCenter::defaultCenter().post(DeckCardList::scrollToCardNotification, QVariant(42));
    waitForScrolling();
    EXPECT_EQ(list->scrollArea()->verticalScrollBar()->value(), at);
    EXPECT_EQ(log.lines().filter(QStringLiteral("NotificatoinCenter")).size(), 2);
}

TEST_F(CardListScrollTest, ALongScriptBuildsOnlyNearbyRowsAndStaysRightEndToEnd)
{
    open(numbered(1000), {480, 600});
    const int made = list->body()->rowsMade();
    EXPECT_GT(made, 0);
    EXPECT_LT(made, 60);
    expectRowsConsistent(*list, script());

    QScrollBar* bar = list->scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 100 * 40);
    const int page = list->scrollArea()->viewport()->height();
    for (int value = 0; value <= bar->maximum(); value += page) {
        bar->setValue(value);
        // The cards whose rows meet the viewport all have a row.
        for (size_t i = 0; i < script().cards().size(); ++i) {
            const auto extent = list->body()->rowExtent(card(i)->id());
            if (extent->second > bar->value() && extent->first < bar->value() + page) {
                ASSERT_TRUE(list->rowFor(card(i)->id())) << "no row for visible card " << i << " at " << value;
            }
        }
        if (::testing::Test::HasFailure()) break;
    }
    bar->setValue(bar->maximum());
    expectRowsConsistent(*list, script());
    EXPECT_TRUE(list->rowFor(card(999)->id()));
    EXPECT_LT(list->body()->rowsMade(), 3 * made);   // rows were recycled, not made anew

    // Back to the start by card id.
    list->scrollToCard(card(0)->id(), false);
    EXPECT_TRUE(rowInView(card(0)->id()));
    expectRowsConsistent(*list, script());
}

TEST_F(CardListScrollTest, ChangesOfTheCardsKeepTheRowsRight)
{
    open(numbered(200));
    list->scrollToCard(card(100)->id(), false);
    const QUuid kept = card(100)->id();
    state->moveFocus(DeckCardListField::markdown(card(0)), DeckCardListField::Reason::any);
    list->scrollToCard(card(100)->id(), false);
    // Cards removed before the visible part (the focused one among them), and one
    // inserted into it. The focus goes with its card rather than to another card.
    script().modifyCards([](Script::CardList& cards) { cards.erase(cards.begin(), cards.begin() + 50); });
    expectRowsConsistent(*list, script());
    EXPECT_FALSE(focusedId());
    EXPECT_EQ(state->focusedCard.get(), nullptr);
    script().insertNewCard(card(50).get());
    spinEvents();
    expectRowsConsistent(*list, script());
    ASSERT_EQ(script().cards()[50]->id(), kept);
    list->scrollToCard(kept, false);
    ASSERT_TRUE(list->rowFor(script().cards()[51]->id()));
    EXPECT_TRUE(list->rowFor(script().cards()[51]->id())->editor()->textEditor()->text().isEmpty());
}

TEST_F(CardListScrollTest, TypingMakesTheRowGrowAndKeepsTheNextCardInView)
{
    open({"A", "B", "C", "D", "E", "F"}, {480, 360});
    state->moveFocus(DeckCardListField::markdown(card(1)), DeckCardListField::Reason::any);
    waitForScrolling();
    QTextEdit* edit = list->rowFor(card(1)->id())->editor()->textEditor()->findChild<QTextEdit*>();
    ASSERT_TRUE(edit && edit->hasFocus());
    const int before = list->rowFor(card(1)->id())->height();
    edit->moveCursor(QTextCursor::End);
    for (int i = 0; i < 6; ++i) {
        QTest::keyClicks(edit, QStringLiteral("line"));
        QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
    }
    spinEvents();
    EXPECT_TRUE(card(1)->text().startsWith(QStringLiteral("Bline")));
    EXPECT_GT(list->rowFor(card(1)->id())->height(), before);
    expectRowsConsistent(*list, script());
    // The text entry follows the typing, and the card after it is scrolled into view.
    ASSERT_TRUE(state->textEntry.get());
    EXPECT_EQ(state->textEntry.get()->card, card(1));
    EXPECT_TRUE(rowInView(card(2)->id()));
}

TEST_F(CardListScrollTest, APendingGenerationShowsItsPreviewAfterTheRowAtItsStartIndex)
{
    open({"A", "B", "C"});
    const int cTop = list->body()->rowExtent(card(2)->id())->first;
    auto generation = std::make_shared<CardTextGeneration>(2, 1);
    state->cardTextGeneration = generation;
    CardGenerationPreview* preview = list->body()->generationPreview();
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isVisible());
    const auto b = *list->body()->rowExtent(card(1)->id());
    EXPECT_EQ(preview->y(), b.second);   // right below B's row
    const auto c = *list->body()->rowExtent(card(2)->id());
    EXPECT_EQ(c.first, preview->y() + preview->height());   // C moved down to make room
    EXPECT_GT(c.first, cTop);
    expectRowsConsistent(*list, script());

    // Without a start index in the script the preview is not shown.
    generation->startIndex = 7;
    EXPECT_FALSE(preview->isVisible());
    EXPECT_EQ(list->body()->rowExtent(card(2)->id())->first, cTop);
    state->cardTextGeneration = nullptr;
    EXPECT_FALSE(list->body()->generationPreview());
}

} // namespace
} // namespace vantle::test
