// Inserting a piece of text (optionally as slide-syntax lines) into a card at the caret:
// the resulting text, the selection left behind, and the undo that restores the text
// and the slide derived from it.
#include "app/model/Card.h"
#include "app/model/Slide.h"
#include "platform/core/UndoManager.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

struct InsertionCase {
    const char* name;
    QString before;
    QString text;
    std::optional<SlideSyntax> syntax;
    TextRange selection;
    std::optional<int> at;
    std::optional<int> length;
    bool caretAfter;
    QString after;
    TextRange selected;

    friend void PrintTo(const InsertionCase& c, std::ostream* os) { *os << c.name; }
};

class CardTextInsertionTest : public ::testing::TestWithParam<InsertionCase> {};

TEST_P(CardTextInsertionTest, TextAndSelection)
{
    const InsertionCase& c = GetParam();
    Card card(c.before);
    TextRange selection = c.selection;
    card.insertText(c.text, c.syntax, selection, c.at, c.length, c.caretAfter, nullptr);
    EXPECT_EQ(card.text(), c.after);
    EXPECT_EQ(selection, c.selected) << selection.location << "+" << selection.length;
    EXPECT_EQ(card.text().mid(selection.location, selection.length),
              c.after.mid(c.selected.location, c.selected.length));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CardTextInsertionTest,
    ::testing::Values(
        // A title at the start of an empty text selects exactly the title.
        InsertionCase{"TitleAtStart", "", "Title", SlideSyntax::h1, {0, 0}, 0, std::nullopt, false, "# Title\n", {2, 5}},
        // A given position 0 takes no leading line feed; the caret at 0 without a position does.
        InsertionCase{"PlainAtGivenStart", "abc", "x", std::nullopt, {0, 0}, 0, std::nullopt, false, "x\nabc", {0, 1}},
        InsertionCase{"PlainAtCaretStart", "abc", "x", std::nullopt, {0, 0}, std::nullopt, std::nullopt, false,
                      "\nx\nabc", {1, 1}},
        // A quotation after the text, selecting only its first word.
        InsertionCase{"QuoteFirstWord", "Intro", "Quote text here", SlideSyntax::quote, {5, 0}, std::nullopt, 5, false,
                      "Intro\n> Quote text here\n", {8, 5}},
        InsertionCase{"CaretAfterBlock", "ab", "x", SlideSyntax::bullet, {1, 0}, std::nullopt, std::nullopt, true,
                      "a\n* x\nb", {6, 0}},
        // Every non-empty line is marked; empty lines vanish.
        InsertionCase{"SeveralLines", "", "one\n\ntwo", SlideSyntax::bullet, {0, 0}, 0, 3, false, "* one\n* two\n", {2, 3}},
        // Positions count UTF-16 units: an emoji before the caret is two of them.
        InsertionCase{"AfterEmoji", QStringLiteral("\U0001F600"), "x", std::nullopt, {2, 0}, std::nullopt, std::nullopt,
                      false, QStringLiteral("\U0001F600\nx\n"), {3, 1}},
        // A position past the end is held to the end rather than breaking the text.
        InsertionCase{"PastTheEnd", "ab", "x", std::nullopt, {0, 0}, 99, std::nullopt, true, "ab\nx\n", {5, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CardTextInsertionUndoTest, UndoRestoresTextAndSlideAndRegistersNoRedo)
{
    Card card(QStringLiteral("Body"), std::make_shared<Slide>());
    UndoManager undo;
    TextRange selection{0, 0};
    card.insertText(QStringLiteral("first\nsecond"), SlideSyntax::bullet, selection, 0, std::nullopt, false, &undo);
    ASSERT_EQ(card.text(), QStringLiteral("* first\n* second\nBody"));
    ASSERT_TRUE(card.slide.get());
    EXPECT_EQ(card.slide.get()->bullets(), (QStringList{"first", "second"}));

    undo.undo();
    EXPECT_EQ(card.text(), QStringLiteral("Body"));
    ASSERT_TRUE(card.slide.get());
    EXPECT_EQ(card.slide.get()->bullets(), std::nullopt);
    EXPECT_FALSE(undo.canRedo());
}

} // namespace
} // namespace vantle
