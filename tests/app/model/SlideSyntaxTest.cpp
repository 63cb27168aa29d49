// Recognition of marked card-text lines and the helpers built on the markers.
#include "app/model/SlideSyntax.h"

#include <gtest/gtest.h>

#include <optional>

namespace vantle {
namespace {

// Reduces the result to the plain enum value so that it can be compared with the constants in the
// tables, keeping "no marker" as an empty optional.
std::optional<SlideSyntax::Value> kind(const QString& line)
{
    const auto syntax = SlideSyntax::fromLine(line);
    return syntax ? std::optional<SlideSyntax::Value>(*syntax) : std::nullopt;
}

// The longest heading marker has to win, or "##Sub" would be read as an h1. Further hashes add
// nothing, so "####" still gives h3. No space is needed after a marker, which is why "**bold**"
// counts as a bullet, while a comment needs both slashes.
TEST(SlideSyntax, ClassifiesLinesByTheirLeadingMarker)
{
    struct Case {
        const char* line;
        std::optional<SlideSyntax::Value> expected;
    };
    const Case cases[] = {
        {"# Title", SlideSyntax::h1},
        {"#Title", SlideSyntax::h1},
        {"## Sub", SlideSyntax::h2},
        {"##Sub", SlideSyntax::h2},
        {"### Third", SlideSyntax::h3},
        {"#### Fourth", SlideSyntax::h3},
        {"> A quote ~ Someone", SlideSyntax::quote},
        {"* Bullet", SlideSyntax::bullet},
        {"**bold**", SlideSyntax::bullet},
        {"*", SlideSyntax::bullet},
        {"^ Footnote", SlideSyntax::footnote},
        {"!image.png", SlideSyntax::image},
        {"! image.png", SlideSyntax::image},
        {"//", SlideSyntax::comment},
        {"// a remark", SlideSyntax::comment},
        {"| a | b |", SlideSyntax::table},
        // Nothing is trimmed: indented markers are plain text.
        {" # Title", std::nullopt},
        {"\t* Bullet", std::nullopt},
        {"/ single slash", std::nullopt},
        {"", std::nullopt},
        {"Plain teleprompter text", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(kind(QString::fromUtf8(c.line)), c.expected) << c.line;
}

// Looking up a raw value needs the whole string to match, unlike classifying a line, which looks
// at its start. "####" therefore has no raw value although a line beginning with it is an h3.
TEST(SlideSyntax, RawValuesAreExactMarkers)
{
    // Listed in the order of allCases(), since the loop pairs the two by index.
    const char* markers[] = {"#", "##", "###", ">", "*", "^", "!", "//", "|"};
    // Guards the loop below against indexing past the shorter list.
    ASSERT_EQ(SlideSyntax::allCases().size(), std::size(markers));
    for (size_t i = 0; i < std::size(markers); ++i) {
        const SlideSyntax syntax = SlideSyntax::allCases()[i];
        EXPECT_EQ(syntax.rawValue(), QString::fromLatin1(markers[i]));
        EXPECT_EQ(SlideSyntax::fromRawValue(QString::fromLatin1(markers[i])), syntax);
    }
    EXPECT_EQ(SlideSyntax::fromRawValue("##"), SlideSyntax(SlideSyntax::h2));
    EXPECT_FALSE(SlideSyntax::fromRawValue("# "));
    EXPECT_FALSE(SlideSyntax::fromRawValue(""));
    EXPECT_FALSE(SlideSyntax::fromRawValue("####"));
    EXPECT_EQ(SlideSyntax(SlideSyntax::h1).linePrefix(), "# ");
    EXPECT_EQ(SlideSyntax(SlideSyntax::comment).linePrefix(), "// ");
}

// The text is cut at line feeds, and each piece left gets the marker, a space and a closing line
// feed. So "one\n\ntwo\n" becomes "* one\n* two\n", and "Word" gains a line feed it did not have.
// A carriage return stays at the end of its line.
TEST(SlideSyntax, PrefixingLinesMarksEveryNonEmptyLine)
{
    struct Case {
        const char* text;
        SlideSyntax::Value syntax;
        const char* expected;
    };
    const Case cases[] = {
        {"", SlideSyntax::h1, ""},
        {"\n\n\n", SlideSyntax::bullet, ""},
        {"Word", SlideSyntax::h1, "# Word\n"},
        {"one\n\ntwo\n", SlideSyntax::bullet, "* one\n* two\n"},
        {"\nimage.png", SlideSyntax::image, "! image.png\n"},
        // Only empty pieces are dropped; a line of spaces is marked too.
        {"  ", SlideSyntax::quote, ">   \n"},
        {"a\r\nb", SlideSyntax::h2, "## a\r\n## b\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SlideSyntax(c.syntax).prefixingLines(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected))
            << c.text;
}

// For a bullet the length ends before the first space followed by an opening parenthesis: "* Item
// (remark)" gives 6, the length of "* Item". Without that space the whole line counts, 16 in "*
// Item(no space)". In "* (remark)" the space right after the marker already ends it, leaving 1. A
// heading keeps its full length, remark included.
TEST(SlideSyntax, StyledLengthStopsBulletsBeforeARemarkInUtf16Units)
{
    struct Case {
        const char* line;
        SlideSyntax::Value syntax;
        qsizetype expected;
    };
    // The lengths count QString units, so they can be used directly as positions in the line;
    // counting characters would give 3 instead of 4 for the emoji lines.
    const Case cases[] = {
        {"* Item (remark)", SlideSyntax::bullet, 6},
        {"# Item (remark)", SlideSyntax::h1, 15},
        {"* Item", SlideSyntax::bullet, 6},
        {"* Item(no space)", SlideSyntax::bullet, 16},
        {"* (remark)", SlideSyntax::bullet, 1},
        // U+1F600 is two UTF-16 units.
        {"* \xF0\x9F\x98\x80 (x)", SlideSyntax::bullet, 4},
        {"# \xF0\x9F\x98\x80", SlideSyntax::h1, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SlideSyntax(c.syntax).styledLength(QString::fromUtf8(c.line)), c.expected) << c.line;
}

} // namespace
} // namespace vantle
