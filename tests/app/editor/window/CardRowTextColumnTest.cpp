// A click in a card row's text column where the text editor does not reach (below a text
// shorter than the row's edit zone) gives that card's text the focus, as a click on the
// text would; a click on the row's margin still selects the card. The pointer is an
// I-beam over the text column only.
#include "app/editor/cards/CardEditZoneView.h"
#include "app/model/URLTrigger.h"
#include "tests/app/editor/cards/EditZoneCardListFixture.h"

#include <QTextEdit>

namespace vantle::test {
namespace {

class CardRowTextColumnTest : public EditZoneCardListFixture {
protected:
    // Two cards; the second has a short text beside an edit zone made tall by its triggers.
    CardRow* openWithTallEditZone()
    {
        open({"First", "Short"});
        card(1)->triggers = Card::TriggerList{Trigger(std::make_shared<URLTrigger>(QUrl("https://example.org/1"))),
                                              Trigger(std::make_shared<URLTrigger>(QUrl("https://example.org/2"))),
                                              Trigger(std::make_shared<URLTrigger>(QUrl("https://example.org/3")))};
        spinEvents();
        return list->body()->ensureRow(card(1)->id());
    }
    // A point of the text column that the text editor does not cover.
    static QPoint belowTheText(const CardRow& row)
    {
        const QRect column = row.textColumn();
        return QPoint(column.left() + 10, column.bottom() - 2);
    }
    QTextEdit* textEdit(CardRow* row) const { return row->editor()->textEditor()->findChild<QTextEdit*>(); }
};

TEST_F(CardRowTextColumnTest, AClickBelowAShortTextFocusesThatTextWithoutMovingItsCaret)
{
    CardRow* row = openWithTallEditZone();
    ASSERT_TRUE(row);
    ASSERT_TRUE(row->editZone());
    ASSERT_EQ(focusedId(), card(0)->id());   // the first card took focus on appearing
    const QPoint point = belowTheText(*row);
    ASSERT_FALSE(row->editor()->geometry().contains(point)) << "the edit zone should be taller than the text";
    ASSERT_FALSE(row->editZone()->geometry().contains(point));
    QTextCursor cursor = textEdit(row)->textCursor();
    cursor.setPosition(3);
    textEdit(row)->setTextCursor(cursor);

    LogCapture log;
    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, point);

    EXPECT_TRUE(log.contains(QStringLiteral("Focusing markdown(") + card(0)->id().toString(QUuid::WithoutBraces) + ")"));
    EXPECT_TRUE(log.contains(QStringLiteral("Taking focus")));
    EXPECT_EQ(focusedId(), card(1)->id());
    EXPECT_EQ(state->focusChangeReason, DeckCardListField::Reason::any);
    EXPECT_TRUE(textEdit(row)->hasFocus());
    EXPECT_EQ(textEdit(row)->textCursor().position(), 3);
    // The focused card becomes the selection, as for a click on the text itself.
    EXPECT_EQ(selectedIds(), std::vector<QUuid>{card(1)->id()});
    EXPECT_TRUE(row->isSelected());
}

TEST_F(CardRowTextColumnTest, AClickOnTheMarginSelectsAndClearsTheFocus)
{
    CardRow* row = openWithTallEditZone();
    ASSERT_TRUE(row);
    const QPoint margin(3, row->height() - 4);
    ASSERT_FALSE(row->textColumn().contains(margin));

    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, margin);

    EXPECT_FALSE(focusedId());
    EXPECT_EQ(selectedIds(), std::vector<QUuid>{card(1)->id()});
}

TEST_F(CardRowTextColumnTest, ThePointerIsAnIBeamOverTheTextColumnOnly)
{
    CardRow* row = openWithTallEditZone();
    ASSERT_TRUE(row);
    QTest::mouseMove(row, belowTheText(*row));
    spinEvents();
    EXPECT_EQ(row->cursor().shape(), Qt::IBeamCursor);
    QTest::mouseMove(row, QPoint(3, row->height() - 4));
    spinEvents();
    EXPECT_EQ(row->cursor().shape(), Qt::ArrowCursor);
}

} // namespace
} // namespace vantle::test
