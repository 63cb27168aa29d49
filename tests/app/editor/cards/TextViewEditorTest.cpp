// The rich card text editor in a real card list: it is what the rows get once installed,
// it is never lower than 28 px and grows with its text, typing writes the card once per
// keystroke and goes onto the window's undo manager word by word (undo and redo round
// trip the card text), text from the model is shown without being written back, the
// keyboard focus moves between cards at the text's edges, selections never split a
// grapheme, and Escape hands the keys to the window's first-responder proxy.
#include "app/editor/cards/CardTextEditorInstaller.h"
#include "app/editor/cards/CardTextView.h"
#include "app/editor/cards/TextViewEditor.h"
#include "tests/app/editor/window/CardListFixture.h"

#include <QFontInfo>
#include <QSignalSpy>
#include <QTextBlock>

namespace vantle::test {
namespace {

class TextViewEditorTest : public CardListFixture {
protected:
    void SetUp() override { CardTextEditorInstaller::install(); }
    void TearDown() override
    {
        window.reset();
        CardTextEditorInstaller::uninstall();
    }

    TextViewEditor* editorOf(size_t index) const
    {
        CardRow* row = list->rowFor(card(index)->id());
        return row ? qobject_cast<TextViewEditor*>(row->editor()->textEditor()) : nullptr;
    }
    CardTextView* focusCard(size_t index, DeckCardListField::Reason reason = DeckCardListField::Reason::any)
    {
        state->moveFocus(DeckCardListField::markdown(card(index)), reason);
        spinEvents();
        TextViewEditor* editor = editorOf(index);
        return editor ? editor->textView() : nullptr;
    }
    void setCaret(CardTextView* view, int position, int anchor = -1)
    {
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(anchor < 0 ? position : anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        view->setTextCursor(cursor);
    }
};

TEST_F(TextViewEditorTest, RowsGetTheRichEditorNeverLowerThan28AndGrowingWithText)
{
    open({"", "One line"});
    TextViewEditor* empty = editorOf(0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->height(), TextViewEditor::minimumHeight);
    const int oneLine = editorOf(1)->height();
    EXPECT_GE(oneLine, TextViewEditor::minimumHeight);

    card(1)->setText(QStringLiteral("One line\nTwo lines\nThree lines\nFour lines"));
    spinEvents();
    EXPECT_GT(editorOf(1)->height(), oneLine);
    // Text from the model arrives in the card text look.
    const QTextBlock first = editorOf(1)->textView()->document()->begin();
    const QFontInfo shown(first.charFormat().font());
    EXPECT_TRUE(shown.fixedPitch()) << shown.family().toStdString();
    EXPECT_EQ(first.blockFormat().lineHeight(), 130);
    EXPECT_EQ(first.blockFormat().lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
}

TEST_F(TextViewEditorTest, TypingWritesOnceAndModelTextIsNotWrittenBack)
{
    open({"Hello", "B"});
    CardTextView* view = focusCard(0);
    ASSERT_TRUE(view && view->hasFocus());
    setCaret(view, 5);
    int writes = 0;
    card(0)->sinkText(list, [&](const QString&) { ++writes; });
    QSignalSpy edits(editorOf(0), &CardTextEditor::textEdited);
    QTest::keyClick(view, Qt::Key_Exclam);
    EXPECT_EQ(card(0)->text(), QStringLiteral("Hello!"));
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(edits.size(), 1);
    EXPECT_EQ(undo.undoCount(), 1);

    // An outside change shows, is written nowhere and records no typing.
    card(0)->setText(QStringLiteral("# Changed elsewhere"));
    EXPECT_EQ(view->toPlainText(), QStringLiteral("# Changed elsewhere"));
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(edits.size(), 1);
    EXPECT_EQ(undo.undoCount(), 1);
}

TEST_F(TextViewEditorTest, UndoOfTypingRoundTripsWordByWord)
{
    open({"Start", "B"});
    CardTextView* view = focusCard(0);
    ASSERT_TRUE(view);
    setCaret(view, 5);
    QTest::keyClicks(view, QStringLiteral(" two words"));
    QTest::keyClick(view, Qt::Key_Backspace);
    QTest::keyClick(view, Qt::Key_Backspace);
    EXPECT_EQ(card(0)->text(), QStringLiteral("Start two wor"));
    EXPECT_FALSE(view->document()->isUndoAvailable());   // the widget keeps no history of its own

    const QStringList states = {"Start two wor", "Start two words", "Start two ", "Start ", "Start"};
    for (qsizetype i = 1; i < states.size(); ++i) {
        undo.undo();
        EXPECT_EQ(card(0)->text(), states[i]) << "undo " << i;
        EXPECT_EQ(view->toPlainText(), states[i]);
    }
    EXPECT_FALSE(undo.canUndo());
    for (qsizetype i = states.size() - 2; i >= 0; --i) {
        undo.redo();
        EXPECT_EQ(card(0)->text(), states[i]) << "redo to " << i;
    }
    EXPECT_FALSE(undo.canRedo());

    // Typing after an undo starts a step of its own; undoing it gives the undone state.
    undo.undo();
    setCaret(view, int(view->toPlainText().size()));
    QTest::keyClicks(view, QStringLiteral("X"));
    EXPECT_EQ(card(0)->text(), QStringLiteral("Start two wordsX"));
    undo.undo();
    EXPECT_EQ(card(0)->text(), QStringLiteral("Start two words"));

    // Letters typed at another place are a step of their own, even without a space.
    setCaret(view, 0);
    QTest::keyClicks(view, QStringLiteral("Q"));
    setCaret(view, int(view->toPlainText().size()));
    QTest::keyClicks(view, QStringLiteral("R"));
    undo.undo();
    EXPECT_EQ(card(0)->text(), QStringLiteral("QStart two words"));
    undo.undo();
    EXPECT_EQ(card(0)->text(), QStringLiteral("Start two words"));
}

TEST_F(TextViewEditorTest, FocusMovesBetweenCardsAtTheTextEdges)
{
    open({"Hello world", "Second card", "Third"});
    {
    LogCapture log;

    // Up with the caret at the start: the card above, caret at its end.
    CardTextView* second = focusCard(1);
    ASSERT_TRUE(second);
    setCaret(second, 0);
    QTest::keyClick(second, Qt::Key_Up);
    spinEvents();
    EXPECT_EQ(focusedId(), card(0)->id());
    EXPECT_TRUE(log.contains(QStringLiteral("Changing focus to Hello (moved up)")));
    EXPECT_TRUE(editorOf(0)->textView()->hasFocus());
    EXPECT_EQ(editorOf(0)->selection(), (TextRange{11, 0}));

    // Down at the end: the card below, caret at its start.
    CardTextView* first = editorOf(0)->textView();
    QTest::keyClick(first, Qt::Key_Down);
    spinEvents();
    EXPECT_EQ(focusedId(), card(1)->id());
    EXPECT_EQ(editorOf(1)->selection(), (TextRange{0, 0}));

    // On the first line with the caret mid-line, Up first goes to the start, then moves.
    setCaret(second, 4);
    QTest::keyClick(second, Qt::Key_Up);
    spinEvents();
    EXPECT_EQ(focusedId(), card(1)->id());
    EXPECT_EQ(editorOf(1)->selection(), (TextRange{0, 0}));
    QTest::keyClick(second, Qt::Key_Up);
    spinEvents();
    EXPECT_EQ(focusedId(), card(0)->id());

    // A selection starting at 0 moves up; one that only ends at the end does not move down.
    second = focusCard(1);
    setCaret(second, 6, 0);
    QTest::keyClick(second, Qt::Key_Up);
    spinEvents();
    EXPECT_EQ(focusedId(), card(0)->id());
    second = focusCard(1);
    setCaret(second, 11, 3);
    QTest::keyClick(second, Qt::Key_Down);
    spinEvents();
    EXPECT_EQ(focusedId(), card(1)->id());

    }
    // The list's ends: nothing moves and nothing is printed.
    LogCapture log;
    CardTextView* top = focusCard(0);
    setCaret(top, 0);
    QTest::keyClick(top, Qt::Key_Up);
    CardTextView* bottom = focusCard(2);
    setCaret(bottom, 5);
    QTest::keyClick(bottom, Qt::Key_Down);
    spinEvents();
    EXPECT_EQ(focusedId(), card(2)->id());
    EXPECT_FALSE(log.contains(QStringLiteral("Changing focus to")));
}

TEST_F(TextViewEditorTest, SelectionsNeverSplitAGraphemeCluster)
{
    const QString text = QStringLiteral("A👩‍👩‍👧e\u0301Z");   // family emoji (ZWJ), e + combining acute
    open({text});
    TextViewEditor* editor = editorOf(0);
    ASSERT_TRUE(editor);
    const int familyEnd = 1 + int(QStringLiteral("👩‍👩‍👧").size());
    struct Case {
        TextRange handed;
        TextRange shown;
    };
    const Case cases[] = {
        {{2, 0}, {1, 0}},                           // inside the first surrogate pair
        {{familyEnd - 1, 0}, {1, 0}},               // inside the last emoji of the sequence
        {{familyEnd + 1, 0}, {familyEnd, 0}},       // between e and its accent
        {{1, familyEnd + 1 - 1}, {1, familyEnd - 1}},
        {{familyEnd + 2, 1}, {familyEnd + 2, 1}},   // already on boundaries
    };
    for (const Case& c : cases) {
        editor->setSelection(c.handed);
        EXPECT_EQ(editor->selection(), c.shown) << c.handed.location << "+" << c.handed.length;
    }
    // Typing at a caret after the emoji lands right after it.
    CardTextView* view = focusCard(0);
    editor->setSelection({familyEnd, 0});
    QTest::keyClick(view, Qt::Key_Exclam);
    EXPECT_EQ(card(0)->text(), text.left(familyEnd) + QLatin1Char('!') + text.mid(familyEnd));
    EXPECT_EQ(editor->selection(), (TextRange{familyEnd + 1, 0}));
}

TEST_F(TextViewEditorTest, EscapeHandsTheKeysToTheFirstResponderProxy)
{
    open({"Keep this", "B"});
    auto* proxy = new QWidget(window.get());
    proxy->setFocusPolicy(Qt::NoFocus);
    proxy->setGeometry(0, 0, 0, 0);
    proxy->show();
    state->firstResponderProxy = QPointer<QWidget>(proxy);
    CardTextView* view = focusCard(0);
    ASSERT_TRUE(view && view->hasFocus());
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(state->focus.get().has_value());
    spinUntil([&] { return proxy->hasFocus(); });
    EXPECT_TRUE(proxy->hasFocus());
    EXPECT_EQ(card(0)->text(), QStringLiteral("Keep this"));
    EXPECT_EQ(undo.undoCount(), 0);
}

} // namespace
} // namespace vantle::test
