// Styling of card text in the card text view: each marked line gets its kind, its
// colours over exactly the styled part (bullets up to a " (" remark, in UTF-16 units,
// so emoji and combining sequences are covered to the end), the rounded block and the
// space above it; plain lines, right-to-left text and very long lines keep their look,
// and the stored text never changes.
#include "app/editor/cards/CardTextView.h"
#include "app/editor/cards/SlideSyntaxHighlighter.h"
#include "app/shell/Color.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <optional>

namespace vantle::test {
namespace {

struct LineStyle {
    std::optional<SlideSyntax> kind;
    bool block = false;        // rounded block and space above
    int styled = 0;            // UTF-16 units from the line start that carry the style
    bool bulletBackground = false;
    bool dimmed = false;
    bool redUnderline = false;
};

// The format ranges the highlighter left on one block.
QList<QTextLayout::FormatRange> formatsOf(const QTextBlock& block)
{
    return block.layout()->formats();
}

void expectStyle(const QTextBlock& block, const LineStyle& want)
{
    SCOPED_TRACE(block.text().toStdString());
    EXPECT_EQ(SlideSyntaxHighlighter::syntax(block), want.kind);
    EXPECT_EQ(SlideSyntaxHighlighter::hasSlideBlock(block), want.block);
    EXPECT_EQ(block.blockFormat().topMargin(), want.block ? CardTextView::slideBlockTopMargin : 0);
    const auto formats = formatsOf(block);
    if (!want.kind) {
        EXPECT_TRUE(formats.isEmpty());
        return;
    }
    ASSERT_EQ(formats.size(), want.styled > 0 ? 1 : 0);
    if (want.styled == 0) return;
    const QTextLayout::FormatRange& range = formats.first();
    EXPECT_EQ(range.start, 0);
    EXPECT_EQ(range.length, want.styled);
    const QColor foreground = range.format.foreground().color();
    if (want.dimmed) {
        EXPECT_EQ(foreground.alpha(), 128);
    } else {
        EXPECT_EQ(foreground, QColor(Qt::white));
    }
    EXPECT_EQ(range.format.background().style() != Qt::NoBrush, want.bulletBackground);
    if (want.bulletBackground) {
        EXPECT_EQ(range.format.background().color(), SlideSyntaxHighlighter::highlightColor());
    }
    const bool underlined = range.format.underlineStyle() == QTextCharFormat::SingleUnderline;
    EXPECT_EQ(underlined, want.redUnderline);
    if (want.redUnderline) {
        EXPECT_EQ(range.format.underlineColor(), QColor(Qt::red));
    }
}

TEST(SlideSyntaxHighlighterTest, EveryLineOfACardIsStyledByItsMarker)
{
    const QString emoji = QStringLiteral("Launch 🚀👩‍👩‍👧");           // surrogates and a ZWJ sequence
    const QString combining = QStringLiteral("Cafe\u0301 na\u0308ive");     // combining accents
    const QString hebrew = QStringLiteral("שלום עולם");
    const QString arabic = QStringLiteral("مرحبا بالعالم");
    const QString longLine = QString(QStringLiteral("word ")).repeated(600);
    struct Case {
        QString line;
        LineStyle style;
    };
    const std::vector<Case> cases = {
        {"Plain teleprompter words", {}},
        {"# Title", {SlideSyntax::h1, true, 7 + 1}},
        {"#Title", {SlideSyntax::h1, true, 6 + 1}},
        {"## Subtitle", {SlideSyntax::h2, true, 11 + 1}},
        {"### Small", {SlideSyntax::h3, true, 9 + 1}},
        {"> A quotation", {SlideSyntax::quote, true, 13 + 1}},
        {"* Bullet words (spoken note)", {SlideSyntax::bullet, false, 14, true}},
        {"* Bullet without note", {SlideSyntax::bullet, false, 21, true}},
        {"^ Footnote", {SlideSyntax::footnote, true, 10 + 1}},
        {"! present.png", {SlideSyntax::image, true, 13 + 1}},
        {"! missing.png", {SlideSyntax::image, true, 13 + 1, false, false, true}},
        {"! pre!sent.png", {SlideSyntax::image, true, 14 + 1}},   // a "!" inside the name goes
        {"// a comment", {SlideSyntax::comment, true, 12 + 1, false, true}},
        {"| a | table |", {SlideSyntax::table, true, 13 + 1}},
        {"   # indented marker", {}},
        {"# " + emoji, {SlideSyntax::h1, true, int(emoji.size()) + 2 + 1}},
        {"* " + emoji + " (" + emoji + ")", {SlideSyntax::bullet, false, int(emoji.size()) + 2, true}},
        {"> " + combining, {SlideSyntax::quote, true, int(combining.size()) + 2 + 1}},
        {hebrew, {}},
        {"# " + hebrew, {SlideSyntax::h1, true, int(hebrew.size()) + 2 + 1}},
        {"* " + arabic, {SlideSyntax::bullet, false, int(arabic.size()) + 2, true}},
        {longLine, {}},
        {"# " + longLine, {SlideSyntax::h1, true, int(longLine.size()) + 2 + 1}},
    };
    QString text;
    for (const Case& c : cases) text += c.line + QLatin1Char('\n');
    text += QStringLiteral("last");   // every case line above has its line end

    CardTextView view;
    view.resize(400, 300);
    view.highlighter()->setMediaLookup([](const QString& name) { return name == QStringLiteral("present.png"); });
    view.setPlainText(text);
    view.configureAppearance();
    EXPECT_EQ(view.toPlainText(), text);   // styling never changes the text

    QTextBlock block = view.document()->begin();
    for (const Case& c : cases) {
        ASSERT_TRUE(block.isValid());
        // The styled length counts the line end; the layout's formats stop at the text.
        LineStyle style = c.style;
        style.styled = std::min(style.styled, int(c.line.size()));
        expectStyle(block, style);
        block = block.next();
    }
}

TEST(SlideSyntaxHighlighterTest, AOneCharacterMarkerAtTheEndIsWhiteWithoutABlock)
{
    CardTextView view;
    view.setPlainText(QStringLiteral("Words\n#"));
    const QTextBlock last = view.document()->lastBlock();
    expectStyle(last, {SlideSyntax::h1, false, 1});
    // With a line end after it the marker is a paragraph of two and gets its block.
    view.setPlainText(QStringLiteral("#\nWords"));
    expectStyle(view.document()->begin(), {SlideSyntax::h1, true, 1});
}

TEST(SlideSyntaxHighlighterTest, TypingRestylesOnlyTheChangedLineAndMarginsFollow)
{
    CardTextView view;
    view.setPlainText(QStringLiteral("Title\nBody"));
    QTextCursor cursor(view.document());
    cursor.insertText(QStringLiteral("# "));
    expectStyle(view.document()->begin(), {SlideSyntax::h1, true, 7});
    expectStyle(view.document()->begin().next(), {});
    cursor.deletePreviousChar();
    cursor.deletePreviousChar();
    expectStyle(view.document()->begin(), {});
    EXPECT_EQ(view.toPlainText(), QStringLiteral("Title\nBody"));
}

TEST(SlideSyntaxHighlighterTest, TheMediaFolderDecidesTheRedUnderline)
{
    CardTextView view;
    view.setPlainText(QStringLiteral("! photo.png\n"));
    expectStyle(view.document()->begin(), {SlideSyntax::image, true, 11, false, false, true});
    // The file arrives in the folder: the line is styled again.
    view.highlighter()->setMediaLookup([](const QString& name) { return name == QStringLiteral("photo.png"); });
    expectStyle(view.document()->begin(), {SlideSyntax::image, true, 11});
}

// The painted look: a rounded block of the highlight colour behind a title, none behind
// plain text.
TEST(SlideSyntaxHighlighterTest, TitlesArePaintedOnARoundedBlock)
{
    CardTextView view;
    view.resize(400, 160);
    view.setPlainText(QStringLiteral("# Title line\nPlain words"));
    view.configureAppearance();
    view.show();
    QApplication::processEvents();

    const QRectF block = view.slideBlockRect(view.document()->begin());
    ASSERT_FALSE(block.isEmpty());
    EXPECT_TRUE(view.slideBlockRect(view.document()->begin().next()).isEmpty());

    // The highlight colour at 80 % over the dark card background.
    const QColor base(0x3a, 0x3d, 0x46);
    const QColor brand = Color::brandRaspberry();
    const auto blend = [&](int b, int c) { return int(std::lround(0.8 * c + 0.2 * b)); };
    const QColor expected(blend(base.red(), brand.red()), blend(base.green(), brand.green()),
                          blend(base.blue(), brand.blue()));
    const auto close = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
               std::abs(a.blue() - b.blue()) <= 3;
    };
    QImage shot = view.viewport()->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    // Inside the block, left of the first glyph: pure block colour.
    const QPoint inBlock = (QPointF(block.left() + 1.5, block.center().y()) * ratio).toPoint();
    EXPECT_TRUE(close(shot.pixelColor(inBlock), expected)) << shot.pixelColor(inBlock).name().toStdString();
    // Below the title, left of the plain line: the card background.
    const QRectF plain = view.document()->documentLayout()->blockBoundingRect(view.document()->begin().next());
    const QPoint beside = (QPointF(1, plain.center().y()) * ratio).toPoint();
    EXPECT_TRUE(close(shot.pixelColor(beside), base)) << shot.pixelColor(beside).name().toStdString();

}

} // namespace
} // namespace vantle::test
