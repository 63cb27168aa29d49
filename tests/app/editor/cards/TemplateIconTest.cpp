// A template tile's caption: none for an empty title, at most three centred lines within
// the tile's maximum width.
#include "app/editor/cards/TemplateIcon.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Both tiles use the same symbol and size and differ only in their title, so any difference in
// height comes from the caption.
TEST(TemplateIconTest, AnEmptyTitleShowsTheSymbolOnly)
{
    TemplateIcon plain(QString(), "rectangle.bottomthird.inset", 40);
    TemplateIcon titled(QString("Interview"), "rectangle.bottomthird.inset", 40);
    EXPECT_TRUE(plain.titleLines().isEmpty());
    EXPECT_LT(plain.sizeHint().height(), titled.sizeHint().height());
    // No layout sizes the tile here, so it is given its own size hint before its lines are read.
    titled.resize(titled.sizeHint());
    EXPECT_EQ(titled.titleLines(), QStringList({"Interview"}));
}

TEST(TemplateIconTest, ALongTitleWrapsToAtMostThreeLinesWithinTheMaximumWidth)
{
    TemplateIcon icon(QString("A very long template title that goes on and on about everything the show will hold "
                              "and then some more words for good measure"),
                      "rectangle.center.inset", 40, 120);
    EXPECT_LE(icon.sizeHint().width(), 120);
    icon.resize(icon.sizeHint());
    const QStringList lines = icon.titleLines();
    // This must stop the test on a wrong count, because back() on an empty list is undefined.
    ASSERT_EQ(lines.size(), TemplateIcon::maximumTitleLines);
    EXPECT_TRUE(lines.back().endsWith(QChar(0x2026)));
    // The caption is measured in a bold copy of the tile's font, since regular glyphs are usually
    // narrower and could hide a line that is too wide.
    const QFontMetrics metrics([&] {
        QFont f = icon.font();
        f.setBold(true);
        return f;
    }());
    for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), 120 - 2 * TemplateIcon::padding);
}

} // namespace
} // namespace vantle
