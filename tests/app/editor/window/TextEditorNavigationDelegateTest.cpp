// The card's navigation delegate on a real card list: arrow and Ctrl+Home/End keys at the
// edges of a card's text hand the window's focus to the neighbouring card (with the log
// line and the caret at the near edge), nothing moves past the ends, a click beside the
// text takes the focus, one delegate serves every view of a card, selections become the
// window's text entry, and writing an import through the binding redraws the card.
#include "tests/app/editor/window/CardListFixture.h"

#include "app/editor/inspector/MediaIngestion.h"
#include "app/editor/window/TextEditorNavigationDelegate.h"
#include "app/model/Slide.h"

#include <QSignalSpy>
#include <QTextEdit>

namespace vantle::test {
namespace {

// Adds two helpers to the card-list fixture, which supplies the open document, its window state
// and the list widget. Both address a card by its index in the script, so they are of use only
// after open() has built the list.
class TextEditorNavigationDelegateTest : public CardListFixture {
protected:
    // Goes from the card's id to its row, then to the QTextEdit nested inside the row's editor,
    // which findChild finds at whatever depth it lies. The result is null when there is no row or
    // no such child, so callers assert on it before use.
    QTextEdit* textEdit(size_t index) const
    {
        CardRow* row = list->body()->ensureRow(card(index)->id());
        return row ? row->editor()->textEditor()->findChild<QTextEdit*>() : nullptr;
    }
    // Focuses the card's text and selects from `anchor` to `position`.
    QTextEdit* focusWithSelection(size_t index, int anchor, int position)
    {
        // The focus goes through the window state rather than through setFocus() on the widget, so
        // the state's record of the focused card and the keyboard focus are both exercised. It
        // comes first; the cursor set afterwards is then the one the key press meets.
        state->moveFocus(DeckCardListField::markdown(card(index)), DeckCardListField::Reason::any);
        QTextEdit* edit = textEdit(index);
        if (!edit) return nullptr;
        QTextCursor cursor = edit->textCursor();
        // Without KeepAnchor this call moves anchor and caret together; the next one moves the
        // caret alone. For "0123456789" with anchor 2 and position 10 the selection is "23456789";
        // equal values leave a bare caret.
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
        return edit;
    }
};

TEST_F(TextEditorNavigationDelegateTest, KeysAtTheTextEdgesMoveTheFocusToTheNeighbour)
{
    constexpr int end = -1;   // the end of the focused card's text
    struct Case {
        const char* name;
        QStringList texts;
        size_t from;
        int anchor, position;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // Index of the card expected to hold the focus afterwards. It equals `from` in the rows
        // where the key must not leave the card.
        size_t to;
        QString log;   // empty: no "Changing focus" line at all
    };
    // The log names a card by at most its first five characters, so "Second" appears as "Secon"
    // and an empty card leaves two spaces in a row. The selection rows are not symmetrical: Up
    // leaves the card when the selection starts at 0 even though the caret is at 10, while Down
    // stays when a selection from 2 reaches the end.
    const Case cases[] = {
        {"up from the start", {"Hello world", "Second"}, 1, 0, 0, Qt::Key_Up, Qt::NoModifier, 0,
         "Changing focus to Hello (moved up)"},
        {"up on the first card", {"First", "Second"}, 0, 0, 0, Qt::Key_Up, Qt::NoModifier, 0, {}},
        {"down at the end of the last card", {"First", "Last"}, 1, end, end, Qt::Key_Down, Qt::NoModifier, 1, {}},
        {"down from the end", {"First", "Second"}, 0, end, end, Qt::Key_Down, Qt::NoModifier, 1,
         "Changing focus to Secon (moved down)"},
        {"up from an empty card", {"Above", "", "Below"}, 1, 0, 0, Qt::Key_Up, Qt::NoModifier, 0,
         "Changing focus to Above (moved up)"},
        {"down from an empty card", {"Above", "", "Below"}, 1, 0, 0, Qt::Key_Down, Qt::NoModifier, 2,
         "Changing focus to Below (moved down)"},
        {"up with a selection from the start", {"Above", "0123456789abc"}, 1, 0, 10, Qt::Key_Up, Qt::NoModifier, 0,
         "Changing focus to Above (moved up)"},
        {"down with a selection ending at the end", {"0123456789", "Below"}, 0, 2, end, Qt::Key_Down,
         Qt::NoModifier, 0, {}},
        {"up in the middle", {"Above", "Middle text"}, 1, 3, 3, Qt::Key_Up, Qt::NoModifier, 1, {}},
        {"an empty neighbour", {"Text", ""}, 0, end, end, Qt::Key_Down, Qt::NoModifier, 1,
         "Changing focus to  (moved down)"},
        {"ctrl+home at the start", {"Above", "Here"}, 1, 0, 0, Qt::Key_Home, Qt::ControlModifier, 0,
         "Changing focus to Above (moved up)"},
        {"ctrl+end at the end", {"Here", "Below"}, 0, end, end, Qt::Key_End, Qt::ControlModifier, 1,
         "Changing focus to Below (moved down)"},
        {"shift+up at the start", {"Above", "Here"}, 1, 0, 0, Qt::Key_Up, Qt::ShiftModifier, 0,
         "Changing focus to Above (moved up)"},
        {"alt+up at the start is no move command", {"Above", "Here"}, 1, 0, 0, Qt::Key_Up, Qt::AltModifier, 1, {}},
        {"home alone is no move command", {"Above", "Here"}, 1, 0, 0, Qt::Key_Home, Qt::NoModifier, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.texts);
        // Cursor positions in QTextEdit count UTF-16 units, as QString::size() does, so the length
        // can serve directly as the position after the last character.
        const int length = int(card(c.from)->text().size());
        QTextEdit* edit = focusWithSelection(c.from, c.anchor == end ? length : c.anchor,
                                             c.position == end ? length : c.position);
        ASSERT_TRUE(edit && edit->hasFocus());
        // Created after the focus set-up, so that a line logged by that step is not taken for one
        // caused by the key.
        LogCapture log;
        QTest::keyClick(edit, c.key, c.modifiers);

        // Checked for rows that move and rows that stay alike; the checks after the `continue`
        // concern a card that has just received the focus.
        EXPECT_EQ(focusedId(), card(c.to)->id());
        if (c.log.isEmpty()) {
            EXPECT_FALSE(log.contains(QStringLiteral("Changing focus to"))) << log.lines().join('|').toStdString();
            continue;
        }
        // Compares whole lines and wants exactly one, so a move reported twice fails just as a
        // missing report does.
        EXPECT_EQ(log.lines().count(c.log), 1) << log.lines().join('|').toStdString();
        // The receiving text has the keys, with the caret at the edge it was entered from.
        QTextEdit* target = textEdit(c.to);
        ASSERT_TRUE(target);
        EXPECT_TRUE(target->hasFocus());
        // The direction follows from the indexes, because each moving row goes to a direct
        // neighbour.
        const bool up = c.to < c.from;
        EXPECT_EQ(state->focusChangeReason,
                  up ? DeckCardListField::Reason::movedUp : DeckCardListField::Reason::movedDown);
        // Entering from below puts the caret after the last character, entering from above puts it
        // before the first: moving up into "Hello world" gives 11, moving down into "Second" gives
        // 0.
        EXPECT_EQ(target->textCursor().position(), up ? card(c.to)->text().size() : 0);
        EXPECT_FALSE(target->textCursor().hasSelection());
    }
}

TEST_F(TextEditorNavigationDelegateTest, CtrlHomeInTheMiddleFirstReachesTheStartThenLeaves)
{
    // The caret starts at 5, so the first Ctrl+Home has text to cross and acts as an ordinary
    // caret movement to 0. Only the second press finds the caret already at the edge and passes
    // the focus to the card above.
    open({"Above", "Some middle text"});
    QTextEdit* edit = focusWithSelection(1, 5, 5);
    ASSERT_TRUE(edit);
    QTest::keyClick(edit, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(focusedId(), card(1)->id());
    EXPECT_EQ(edit->textCursor().position(), 0);
    QTest::keyClick(edit, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(focusedId(), card(0)->id());
}

TEST_F(TextEditorNavigationDelegateTest, TheReasonIsSetBeforeTheFocusMoves)
{
    open({"Above", "Here"});
    ASSERT_TRUE(focusWithSelection(1, 0, 0));
    // Stays empty if the focus is never published, and an empty optional differs from movedUp, so
    // a missing notification fails the test too.
    std::optional<DeckCardListField::Reason> seen;
    auto* watch = new QObject(window.get());
    // Reads the reason at the moment the focus is published instead of after the key press. A
    // subscriber that places the caret by the reason would otherwise see the one left from the
    // previous move, here `any`.
    state->focus.sink(watch, [&](const std::optional<DeckCardListField>&) { seen = state->focusChangeReason; });
    QTest::keyClick(textEdit(1), Qt::Key_Up);
    EXPECT_EQ(seen, DeckCardListField::Reason::movedUp);
}

TEST_F(TextEditorNavigationDelegateTest, OneDelegatePerCardAndWindowTakingFocusWithoutMovingTheCaret)
{
    open({"First", "Second card"});
    // of() must return the same object for the same window state and card, since the row and other
    // callers have to share one selection and one import. A different card or a different window
    // state gives a different delegate.
    auto* delegate = TextEditorNavigationDelegate::of(*state, card(1));
    EXPECT_EQ(TextEditorNavigationDelegate::of(*state, card(1)), delegate);
    EXPECT_NE(TextEditorNavigationDelegate::of(*state, card(0)), delegate);
    // The card's row edits through that same delegate.
    EXPECT_EQ(list->body()->ensureRow(card(1)->id())->editor()->textEditor()->navigationDelegate(), delegate);
    // Another window of the same document has delegates of its own.
    DocumentWindowState other(doc, std::nullopt);
    EXPECT_NE(TextEditorNavigationDelegate::of(other, card(1)), delegate);

    ASSERT_TRUE(focusWithSelection(0, 0, 0));
    // Puts the caret of the card without focus at 3, neither edge of its text, so that a caret
    // reset to the start or the end by takeFocus() would show.
    textEdit(1)->setTextCursor([&] {
        QTextCursor cursor = textEdit(1)->textCursor();
        cursor.setPosition(3);
        return cursor;
    }());
    LogCapture log;
    delegate->takeFocus();
    EXPECT_TRUE(log.contains(QStringLiteral("Taking focus")));
    EXPECT_EQ(focusedId(), card(1)->id());
    // With `any` as the reason no edge is implied, which is why the caret is still at 3 below.
    EXPECT_EQ(state->focusChangeReason, DeckCardListField::Reason::any);
    EXPECT_TRUE(textEdit(1)->hasFocus());
    EXPECT_EQ(textEdit(1)->textCursor().position(), 3);
}

TEST_F(TextEditorNavigationDelegateTest, WithoutItsWindowStateAMoveLogsButMovesNothing)
{
    const auto document = CardListFixture::document({"Hello", "World"});
    auto windowState = std::make_unique<DocumentWindowState>(document, std::nullopt);
    const auto second = document->script()->cards()[1];
    // Built directly instead of through of(), so that the test alone decides its lifetime and it
    // can outlive the window state it was given.
    TextEditorNavigationDelegate delegate(document, DeckCardListField::markdown(second), windowState.get());
    windowState.reset();
    LogCapture log;
    // The neighbour's name comes from the document, which is still alive, so the line is logged
    // even though there is no window left in which to move the focus.
    delegate.moveUp(second->text(), {0, 0});
    EXPECT_TRUE(log.contains(QStringLiteral("Changing focus to Hello (moved up)")));
    delegate.takeFocus();   // must not touch the window state that is gone
    EXPECT_EQ(delegate.documentWindowState(), nullptr);
}

TEST_F(TextEditorNavigationDelegateTest, ASelectionAfterTheStartBecomesTheTextEntry)
{
    open({"First", "Second card"});
    QTextEdit* edit = focusWithSelection(1, 4, 4);
    ASSERT_TRUE(edit);
    auto* delegate = TextEditorNavigationDelegate::of(*state, card(1));
    // A TextRange is a start and a length: a bare caret at 4 is {4, 0}.
    EXPECT_EQ(delegate->textSelection.get(), (TextRange{4, 0}));
    // The delegate has the selection at once, but the window's text entry may follow only after
    // events have run, hence the wait.
    spinUntil([&] { return state->textEntry.get().has_value(); });
    ASSERT_TRUE(state->textEntry.get());
    EXPECT_EQ(state->textEntry.get()->card, card(1));
    EXPECT_EQ(state->textEntry.get()->selection, 4);

    // A selection written to the delegate reaches the editor.
    delegate->textSelection = TextRange{2, 3};
    // Start 2 and length 3 select up to position 5; the second number is not an end position.
    EXPECT_EQ(edit->textCursor().selectionStart(), 2);
    EXPECT_EQ(edit->textCursor().selectionEnd(), 5);
    // Lets updates from the selection just written run out before the entry is cleared. One
    // arriving later would fill it again and fail the last check.
    spinEvents();

    // A selection back at the start is no text entry.
    state->textEntry = std::nullopt;
    // The selection starts at 2, not at the edge, so this press moves the caret to 0 within the
    // card instead of leaving it.
    QTest::keyClick(edit, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(delegate->textSelection.get(), (TextRange{0, 0}));
    spinEvents();
    EXPECT_FALSE(state->textEntry.get());
}

TEST_F(TextEditorNavigationDelegateTest, WritingAnImportRedrawsTheCardAndItsSlide)
{
    // A card may have no slide, so writing an import has to redraw the card in both cases and the
    // slide only where there is one.
    for (const bool withSlide : {true, false}) {
        SCOPED_TRACE(withSlide);
        const auto document = CardListFixture::document({"Card"});
        const auto target = document->script()->cards()[0];
        if (!withSlide) target->slide = nullptr;
        DocumentWindowState windowState(document, std::nullopt);
        auto* delegate = TextEditorNavigationDelegate::of(windowState, target);
        QSignalSpy delegateChanges(delegate, &ObservableObject::willChange);
        QSignalSpy cardChanges(target.get(), &ObservableObject::changed);
        std::unique_ptr<QSignalSpy> slideChanges;
        // The first get() reads the property, the second takes the raw pointer out of the smart
        // pointer it holds.
        if (withSlide) slideChanges = std::make_unique<QSignalSpy>(target->slide.get().get(), &ObservableObject::changed);

        const auto import = std::make_shared<MediaIngestion>(QUrl::fromLocalFile(QStringLiteral("/nowhere.mov")), false);
        delegate->ingestion().set(import);
        EXPECT_EQ(delegate->mediaIngestion.get(), import);
        EXPECT_EQ(delegate->ingestion().get(), import);
        EXPECT_EQ(delegateChanges.count(), 2);   // the write, then the stored value
        EXPECT_EQ(cardChanges.count(), 1);
        if (slideChanges) {
            EXPECT_EQ(slideChanges->count(), 1);
        }

        // The binding is kept by value and outlives the delegate. Reading it then gives null
        // instead of touching the deleted object, while a write still reaches the card, bringing
        // its count from 1 to 2.
        const auto binding = delegate->ingestion();
        delete delegate;
        EXPECT_EQ(binding.get(), nullptr);
        binding.set(import);   // a write after the delegate is gone still redraws the card
        EXPECT_EQ(cardChanges.count(), 2);
    }
}

} // namespace
} // namespace vantle::test
