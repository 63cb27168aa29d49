// The card text editor of a row: typing writes the card's text (and only on a real
// edit), an outside change of the text shows without being written back, and Return at
// the end continues a bullet list, ends an empty bullet, or after two empty lines trims
// the card and moves on to a new card.
#include "tests/app/editor/window/CardListFixture.h"

#include <QSignalSpy>
#include <QTextEdit>

namespace vantle::test {
namespace {

class MarkdownSlideEditorTest : public CardListFixture {
protected:
    QTextEdit* editorOf(size_t index)
    {
        state->moveFocus(DeckCardListField::markdown(card(index)), DeckCardListField::Reason::any);
        CardRow* row = list->rowFor(card(index)->id());
        return row ? row->editor()->textEditor()->findChild<QTextEdit*>() : nullptr;
    }
};

TEST_F(MarkdownSlideEditorTest, TypingWritesTheCardOnceAndOutsideChangesAreNotWrittenBack)
{
    open({"Hello", "B"});
    QTextEdit* edit = editorOf(0);
    ASSERT_TRUE(edit && edit->hasFocus());
    edit->moveCursor(QTextCursor::End);
    int writes = 0;
    card(0)->sinkText(list, [&](const QString&) { ++writes; });
    QTest::keyClick(edit, Qt::Key_Exclam);
    EXPECT_EQ(card(0)->text(), QStringLiteral("Hello!"));
    EXPECT_EQ(writes, 1);

    // An undo or another editor changes the text: the row shows it and writes nothing.
    card(0)->setText(QStringLiteral("Changed elsewhere"));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("Changed elsewhere"));
    EXPECT_EQ(writes, 2);
}

TEST_F(MarkdownSlideEditorTest, ReturnAtTheEndContinuesListsAndMovesOnAfterTwoEmptyLines)
{
    struct Case {
        const char* name;
        QString text;
        int returns;
        QString expected;
        bool newCard;   // a new card after this one took the focus
    };
    const Case cases[] = {
        {"bullet continues", "* a", 1, "* a\n* ", false},
        {"empty bullet ends", "* a", 2, "* a\n", false},
        {"lone marker empties the card", "* ", 1, "", false},
        {"asterisk without space is plain", "*a", 1, "*a\n", false},
        {"plain line, three returns", "abc", 3, "abc", true},
        {"empty card, two returns", "", 2, "", true},
        {"empty card, one return", "", 1, "\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open({c.text, "Next"});
        QTextEdit* edit = editorOf(0);
        ASSERT_TRUE(edit && edit->hasFocus());
        edit->moveCursor(QTextCursor::End);
        const auto first = card(0);
        for (int i = 0; i < c.returns; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(first->text(), c.expected);
        EXPECT_EQ(script().cards().size(), c.newCard ? 3u : 2u);
        if (c.newCard) {
            EXPECT_EQ(focusedId(), card(1)->id());
            EXPECT_TRUE(card(1)->text().isEmpty());
            EXPECT_EQ(state->focusChangeReason, DeckCardListField::Reason::added);
            // The new card is a card-list change: undo takes it out again.
            undo.undo();
            EXPECT_EQ(script().cards().size(), 2u);
        } else {
            EXPECT_EQ(focusedId(), first->id());
            EXPECT_EQ(edit->textCursor().position(), c.expected.size());
        }
    }
}

TEST_F(MarkdownSlideEditorTest, ReturnInsideTheTextIsJustANewLine)
{
    open({"* one two"});
    QTextEdit* edit = editorOf(0);
    ASSERT_TRUE(edit);
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(5);
    edit->setTextCursor(cursor);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(card(0)->text(), QStringLiteral("* one\n two"));
    EXPECT_EQ(script().cards().size(), 1u);
}

TEST_F(MarkdownSlideEditorTest, TheEditedCardHandsItsSelectionToTagButtons)
{
    open({"Body"});
    CardRow* row = list->rowFor(card(0)->id());
    EditedCard edited = row->editedCard();
    EXPECT_EQ(edited.card, card(0));
    TextRange selection = edited.selection.get();
    card(0)->insertText(QStringLiteral("Title"), SlideSyntax::h1, selection, 0, std::nullopt, false, &undo);
    edited.selection.set(selection);
    EXPECT_EQ(row->editor()->textEditor()->text(), QStringLiteral("# Title\nBody"));
    EXPECT_EQ(row->editor()->selection(), (TextRange{2, 5}));
    // Equal for the same card and place, whatever the selection binding.
    EXPECT_EQ(edited, row->editedCard());
}

} // namespace
} // namespace vantle::test
