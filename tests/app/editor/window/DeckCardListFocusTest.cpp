// Selection, keyboard focus and the live card in the card list: clicks with modifiers,
// focus moving between cards (and the scroll and log line each move makes), arrow keys
// at a card's edges, the first card taking focus when the list appears, and the live
// card following the selection and the text cursor while the document is presented.
#include "tests/app/editor/window/CardListFixture.h"

#include "app/editor/window/CardContextMenu.h"
#include "app/editor/window/CardPlayButton.h"
#include "app/shell/HUDService.h"
#include "app/shell/Presentation.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTextEdit>

namespace vantle::test {
namespace {

class CardListFocusTest : public CardListFixture {
protected:
    // A click on the row's margin, beside its text, as the user selects cards.
    void click(size_t index, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        CardRow* row = list->body()->ensureRow(card(index)->id());
        ASSERT_TRUE(row);
        QTest::mouseClick(row, Qt::LeftButton, modifiers, QPoint(3, row->height() - 4));
    }
    void select(std::initializer_list<size_t> indices)
    {
        std::vector<std::shared_ptr<Card>> cards;
        for (size_t i : indices) cards.push_back(card(i));
        state->selectedCards = cards;
    }
    std::vector<QUuid> idsAt(std::initializer_list<size_t> indices) const
    {
        std::vector<QUuid> result;
        for (size_t i : indices) result.push_back(card(i)->id());
        return result;
    }
    QTextEdit* textEdit(size_t index) const
    {
        CardRow* row = list->rowFor(card(index)->id());
        return row ? row->editor()->textEditor()->findChild<QTextEdit*>() : nullptr;
    }
};

TEST_F(CardListFocusTest, ClicksSelectByModifierAndClearTheTextFocus)
{
    struct Case {
        const char* name;
        std::vector<size_t> before;
        size_t clicked;
        Qt::KeyboardModifiers modifiers;
        std::vector<size_t> after;   // in selection order
    };
    const Case cases[] = {
        {"plain click keeps only the card", {0, 1, 2}, 3, Qt::NoModifier, {3}},
        {"shift adds the range from the first selected", {1}, 3, Qt::ShiftModifier, {1, 2, 3}},
        {"shift upwards", {1, 2, 3}, 0, Qt::ShiftModifier, {1, 2, 3, 0}},
        {"ctrl removes a selected card", {1, 2}, 2, Qt::ControlModifier, {1}},
        {"ctrl adds an unselected card", {1}, 4, Qt::ControlModifier, {1, 4}},
        {"shift+ctrl adds the range, then removes the card", {1}, 3, Qt::ShiftModifier | Qt::ControlModifier, {1, 2}},
        {"alt adds without clearing", {0}, 2, Qt::AltModifier, {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open({"A", "B", "C", "D", "E"});
        ASSERT_TRUE(focusedId());   // the first card took focus on appearing
        std::vector<std::shared_ptr<Card>> before;
        for (size_t i : c.before) before.push_back(card(i));
        state->selectedCards = before;

        click(c.clicked, c.modifiers);

        std::vector<QUuid> expected;
        for (size_t i : c.after) expected.push_back(card(i)->id());
        EXPECT_EQ(selectedIds(), expected);
        EXPECT_FALSE(focusedId());
        EXPECT_EQ(state->focusedCard.get(), nullptr);
        // The rows show the selection.
        for (size_t i = 0; i < 5; ++i) {
            if (CardRow* row = list->rowFor(card(i)->id())) {
                EXPECT_EQ(row->isSelected(), std::count(c.after.begin(), c.after.end(), i) == 1) << i;
            }
        }
    }
}

TEST_F(CardListFocusTest, FocusMovesSelectTheCardScrollAndLog)
{
    // Tall cards, so that only about one fits in the list at a time.
    QStringList texts;
    for (QString name : {"One", "Two", "Three", "Four", "Five"}) texts << name + QStringLiteral(" card\n\n\n\n\n\n\n\n\n\n\n\n\nend");
    open(texts, {480, 320});
    struct Step {
        size_t to;
        std::optional<size_t> inView;   // the row scrolled into view; none: the end marker
    };
    const Step steps[] = {{1, 2}, {2, 3}, {3, 4}, {4, std::nullopt}, {1, 1}};
    // The steps go 1 → 2 → 3 → 4 → 5 → 2 (card numbers), from the first card's focus.
    size_t from = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.to);
        LogCapture log;
        state->moveFocus(DeckCardListField::markdown(card(step.to)), DeckCardListField::Reason::any);
        EXPECT_EQ(selectedIds(), idsAt({step.to}));
        const QString expectedLog = step.to > from ? (step.inView ? QStringLiteral("Scroll to card after ") +
                                                                        card(step.to)->text().left(20)
                                                                  : QStringLiteral("Scroll to end"))
                                                   : QStringLiteral("Scroll to ") + card(step.to)->text().left(20);
        EXPECT_TRUE(log.contains(expectedLog)) << log.lines().join('|').toStdString();
        waitForScrolling();
        if (step.inView) {
            EXPECT_TRUE(rowInView(card(*step.inView)->id()));
        } else {
            QScrollBar* bar = list->scrollArea()->verticalScrollBar();
            EXPECT_EQ(bar->value(), bar->maximum());
        }
        // The focused card's editor holds the keyboard focus.
        ASSERT_TRUE(textEdit(step.to));
        EXPECT_TRUE(textEdit(step.to)->hasFocus());
        from = step.to;
    }
}

TEST_F(CardListFocusTest, ArrowsAtTheEdgesMoveToTheNeighbourWithTheCaretAtTheNearEdge)
{
    open({"First", "Second", "Third"});
    state->moveFocus(DeckCardListField::markdown(card(1)), DeckCardListField::Reason::any);
    QTextEdit* second = textEdit(1);
    ASSERT_TRUE(second && second->hasFocus());

    // Down in the middle of the text stays; at the very end it moves on.
    second->moveCursor(QTextCursor::Start);
    LogCapture log;
    QTest::keyClick(second, Qt::Key_Down);
    EXPECT_EQ(focusedId(), card(1)->id());
    second->moveCursor(QTextCursor::End);
    QTest::keyClick(second, Qt::Key_Down);
    EXPECT_EQ(focusedId(), card(2)->id());
    EXPECT_EQ(state->focusChangeReason, DeckCardListField::Reason::movedDown);
    EXPECT_TRUE(log.contains(QStringLiteral("Changing focus to Third (moved down)")));
    ASSERT_TRUE(textEdit(2) && textEdit(2)->hasFocus());
    EXPECT_EQ(textEdit(2)->textCursor().position(), 0);

    // Up at the very start goes back, with the caret at the end of the text above.
    QTest::keyClick(textEdit(2), Qt::Key_Up);
    EXPECT_EQ(focusedId(), card(1)->id());
    EXPECT_EQ(state->focusChangeReason, DeckCardListField::Reason::movedUp);
    EXPECT_EQ(textEdit(1)->textCursor().position(), card(1)->text().size());

    // Nothing above the first card.
    state->moveFocus(DeckCardListField::markdown(card(0)), DeckCardListField::Reason::movedDown);
    QTest::keyClick(textEdit(0), Qt::Key_Up);
    EXPECT_EQ(focusedId(), card(0)->id());
}

TEST_F(CardListFocusTest, TheFirstCardTakesFocusWhenTheListAppearsAndTheProxyTheKeyboard)
{
    for (const QStringList& texts : {QStringList{"A", "B"}, QStringList{}}) {
        SCOPED_TRACE(texts.size());
        doc = document(texts);
        state = std::make_unique<DocumentWindowState>(doc, std::nullopt);
        window = std::make_unique<QWidget>();
        auto* proxy = new QWidget(window.get());
        proxy->setFocusPolicy(Qt::StrongFocus);
        state->firstResponderProxy = QPointer<QWidget>(proxy);
        auto* layout = new QVBoxLayout(window.get());
        list = new DeckCardList(doc, *state, &undo, window.get());
        layout->addWidget(list);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        if (texts.isEmpty()) {
            EXPECT_FALSE(focusedId());
        } else {
            EXPECT_EQ(focusedId(), card(0)->id());
            EXPECT_EQ(state->focusChangeReason, DeckCardListField::Reason::docAppeared);
        }
        EXPECT_TRUE(proxy->hasFocus());
    }
}

TEST_F(CardListFocusTest, WhilePresentedTheLiveCardFollowsSelectionAndTextFocus)
{
    open({"A", "B", "C", "D"});
    Presentation::shared().latestDoc = doc;
    script().selectCard(card(0)->id());
    // The live card takes the focus.
    EXPECT_EQ(focusedId(), card(0)->id());
    EXPECT_EQ(state->focusChangeReason, DeckCardListField::Reason::presentedCard);

    // A click selects; the selection makes the card live; the live card takes focus.
    click(2);
    EXPECT_EQ(script().currentCardId.get(), card(2)->id());
    EXPECT_EQ(focusedId(), card(2)->id());
    EXPECT_EQ(state->focusChangeReason, DeckCardListField::Reason::presentedCard);
    EXPECT_EQ(selectedIds(), idsAt({2}));

    // Putting the caret into another card makes that one live.
    CardRow* row = list->body()->ensureRow(card(3)->id());
    QTextEdit* edit = row->editor()->textEditor()->findChild<QTextEdit*>();
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(focusedId(), card(3)->id());
    EXPECT_EQ(script().currentCardId.get(), card(3)->id());
    EXPECT_EQ(selectedIds(), idsAt({3}));

    // The play buttons follow: the live card's shows stop.
    spinEvents();
    EXPECT_TRUE(list->rowFor(card(3)->id())->playButton()->showsStop());
    EXPECT_FALSE(list->rowFor(card(2)->id())->playButton()->showsStop());
}

TEST_F(CardListFocusTest, WithNothingLiveFocusSetsTheTeleprompterNextCardInstead)
{
    open({"A", "B", "C"});
    state->moveFocus(DeckCardListField::markdown(card(2)), DeckCardListField::Reason::any);
    EXPECT_EQ(seams.hud.nextCard.get(), card(2));
    EXPECT_EQ(script().currentCardId.get(), std::nullopt);

    // A current card of a document that is not presented is not moved by focus either,
    // but a selection still makes the selected card current.
    script().selectCard(card(0)->id());
    spinEvents();
    EXPECT_EQ(focusedId(), card(0)->id());
    click(1);
    EXPECT_EQ(script().currentCardId.get(), card(1)->id());
}

// A row's context menu is the selection's: it acts on the first selected card whichever
// row was clicked, leaves the selection alone, and there is none with nothing selected.
TEST_F(CardListFocusTest, TheContextMenuOfARowActsOnTheFirstSelectedCard)
{
    open({"A", "B", "C"});
    select({0});
    std::unique_ptr<CardContextMenu> menu(list->body()->ensureRow(card(2)->id())->makeContextMenu());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->card(), card(0));
    EXPECT_EQ(selectedIds(), idsAt({0}));
    // Its delete removes the selected card, not the one clicked.
    QAction* remove = menu->action(CardContextMenu::Item::remove);
    ASSERT_TRUE(remove);
    remove->trigger();
    ASSERT_EQ(script().cards().size(), 2u);
    EXPECT_EQ(card(0)->text(), QStringLiteral("B"));
    EXPECT_EQ(card(1)->text(), QStringLiteral("C"));

    // A selection of several keeps the selection, and the menu takes its first card.
    select({0, 1});
    menu.reset(list->rowFor(card(1)->id())->makeContextMenu());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->card(), card(0));
    EXPECT_EQ(selectedIds(), idsAt({0, 1}));

    select({});
    menu.reset(list->rowFor(card(1)->id())->makeContextMenu());
    EXPECT_FALSE(menu);
    EXPECT_TRUE(selectedIds().empty());
}

// A right click on the text, which is most of the card, offers the text's own items and
// then the card's in a submenu; the selection stays, and the card items act on the card
// whose text was clicked.
TEST_F(CardListFocusTest, TheTextsContextMenuOffersTheCardsItemsInASubmenu)
{
    open({"A", "B", "C"});
    select({0});
    QTextEdit* text = textEdit(1);
    ASSERT_TRUE(text);
    const QPoint at(4, 4);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, text->viewport()->mapToGlobal(at));
    QApplication::sendEvent(text->viewport(), &event);
    ASSERT_TRUE(spinUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    const QList<QAction*> items = menu->actions();
    ASSERT_FALSE(items.isEmpty());
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](QAction* a) { return a->text().contains(QStringLiteral("Paste")); }))
        << "the text's own items come first";
    auto* cardMenu = qobject_cast<CardContextMenu*>(items.last()->menu());
    ASSERT_TRUE(cardMenu) << "the card's items close the menu";
    EXPECT_EQ(items.last()->text(), CardTextEditor::cardMenuTitle);
    EXPECT_EQ(cardMenu->card(), card(1));
    EXPECT_EQ(selectedIds(), idsAt({0})) << "a right click on text leaves the selection";

    cardMenu->action(CardContextMenu::Item::remove)->trigger();
    menu->close();
    ASSERT_EQ(script().cards().size(), 2u);
    EXPECT_EQ(card(0)->text(), QStringLiteral("A"));
    EXPECT_EQ(card(1)->text(), QStringLiteral("C"));
}

TEST_F(CardListFocusTest, AListDeletedAfterItsWindowStateAsADocumentWindowDoesIsHarmless)
{
    open({"A", "B", "C"});
    state->moveFocus(DeckCardListField::markdown(card(1)), DeckCardListField::Reason::any);
    ASSERT_TRUE(textEdit(1) && textEdit(1)->hasFocus());
    // The window deletes its state first, then its content, with an editor focused.
    state.reset();
    window.reset();
    SUCCEED();
}

TEST_F(CardListFocusTest, PlayStartsTheCardAndStopEndsThePresentation)
{
    open({"A", "B"});
    Presentation::shared().latestDoc = doc;
    CardPlayButton* play = list->rowFor(card(1)->id())->playButton();
    EXPECT_FALSE(play->showsStop());
    play->click();
    EXPECT_EQ(script().currentCardId.get(), card(1)->id());
    spinEvents();
    play = list->rowFor(card(1)->id())->playButton();
    EXPECT_TRUE(play->showsStop());
    play->click();
    ASSERT_TRUE(spinUntil([&] { return !script().currentCardId.get(); }));
    EXPECT_FALSE(list->rowFor(card(1)->id())->playButton()->showsStop());
}

} // namespace
} // namespace vantle::test
