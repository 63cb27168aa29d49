// Inline Markdown as the teleprompter shows it: the styling of the laid-out text, read
// back fragment by fragment, both from the document it fills and from the rich text a
// label shows.
#include "app/shell/InlineMarkdown.h"
#include "tests/support/StyledText.h"

#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::StyledFragment;
using Fragments = std::vector<StyledFragment>;

StyledFragment plain(const char* text) { return {QString::fromUtf8(text), false, false}; }
StyledFragment strong(const char* text) { return {QString::fromUtf8(text), true, false}; }
StyledFragment emphasis(const char* text) { return {QString::fromUtf8(text), false, true}; }
StyledFragment both(const char* text) { return {QString::fromUtf8(text), true, true}; }
const StyledFragment lineBreak{QStringLiteral("\n")};

TEST(InlineMarkdownTest, MarksBecomeStylingInTheDocumentAndInALabelsRichText)
{
    struct Case {
        const char* text;
        Fragments shown;
    } cases[] = {
        // A caption with the last shown bullet strong and the ones to come emphasised;
        // heading and bullet marks stay as written.
        {"## What we will cover\n__* Writing the script (slowly)__\n_* Rehearsing_\n* Going live",
         {plain("## What we will cover"), lineBreak, strong("* Writing the script (slowly)"), lineBreak,
          emphasis("* Rehearsing"), lineBreak, plain("* Going live")}},
        {"a **b** *c* d", {plain("a "), strong("b"), plain(" "), emphasis("c"), plain(" d")}},
        {"___both___", {both("both")}},
        {"_a __b__ c_", {emphasis("a "), both("b"), emphasis(" c")}},
        // Not marks: underscores inside words, marks before a blank, unclosed marks, escapes.
        {"snake_case_name", {plain("snake_case_name")}},
        {"2 * 3 * 4", {plain("2 * 3 * 4")}},
        {"__open", {plain("__open")}},
        {"\\_kept\\_", {plain("_kept_")}},
        // Marks inside code are code; a link shows its text, an image its description.
        {"`__x__` y", {plain("__x__ y")}},
        {"see [the __site__](https://example.invalid/a_b_c) ![logo](x.png)",
         {plain("see the "), strong("site"), plain(" logo")}},
        {"<b>not html</b> & more", {plain("<b>not html</b> & more")}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QTextDocument document;
        InlineMarkdown::write(document, QString::fromUtf8(c.text));
        EXPECT_EQ(test::styledFragments(document), c.shown);
        EXPECT_EQ(test::styledFragmentsOfRichText(InlineMarkdown::html(QString::fromUtf8(c.text))), c.shown);
    }
}

TEST(InlineMarkdownTest, CodeIsFixedPitchLinksAreUnderlinedAndNeverAnchors)
{
    QTextDocument document;
    InlineMarkdown::write(document, QStringLiteral("`code` [link](https://example.invalid)"));
    const QTextBlock block = document.begin();
    std::vector<QTextCharFormat> formats;
    for (auto it = block.begin(); !it.atEnd(); ++it) formats.push_back(it.fragment().charFormat());
    ASSERT_EQ(formats.size(), 3u);
    EXPECT_TRUE(formats[0].fontFixedPitch());
    EXPECT_TRUE(formats[2].fontUnderline());
    EXPECT_FALSE(formats[2].isAnchor()) << "nothing to follow";
    EXPECT_FALSE(InlineMarkdown::html(QStringLiteral("[x](https://example.invalid)")).contains(QLatin1String("href")));
    // Blanks stay as written in a label too.
    QTextDocument label;
    label.setHtml(InlineMarkdown::html(QStringLiteral("a    b")));
    EXPECT_EQ(label.toPlainText(), QStringLiteral("a    b"));
}

} // namespace
} // namespace vantle
