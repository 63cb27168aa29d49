/*
 * Checks that logExcerpt turns text or raw bytes into a short, escaped excerpt. The tests compare
 * whole results: the escapes first, then the cut at a character limit, 200 unless given, then byte
 * input, which is decoded as UTF-8 under the same limit and escapes.
 */
#include "platform/core/LogExcerpt.h"

#include <gtest/gtest.h>

using namespace vantle;

TEST(LogExcerpt, EscapesWhatCouldForgeALineOrDriveATerminal)
{
    struct Case {
        QString text;
        QString shown;
    };
    const Case cases[] = {
        {QStringLiteral("Studio Cam"), QStringLiteral("Studio Cam")},
        {QStringLiteral("K\u00fcche \U0001F3A5"), QStringLiteral("K\u00fcche \U0001F3A5")},
        {QStringLiteral("a\nGetInfo results:  forged"), QStringLiteral("a\\nGetInfo results:  forged")},
        {QStringLiteral("cr\r tab\t back\\slash"), QStringLiteral("cr\\r tab\\t back\\\\slash")},
        {QStringLiteral("\x1b[31mred\x1b[0m"), QStringLiteral("\\x1B[31mred\\x1B[0m")},
        {QString(QChar(0)) + QChar(0x7f) + QChar(0x9b), QStringLiteral("\\x00\\x7F\\x9B")},
        {QStringLiteral("rtl\u202Eevil\u2028next"), QStringLiteral("rtl\\u{202E}evil\\u{2028}next")},
    };
    for (const Case& c : cases) EXPECT_EQ(logExcerpt(c.text), c.shown) << c.text.toStdString();
}

TEST(LogExcerpt, KeepsTheFirstCharactersOnly)
{
    EXPECT_EQ(logExcerpt(QString(200, u'x')), QString(200, u'x'));
    // The ellipsis comes on top of the limit: 201 characters in give 200 and the mark.
    EXPECT_EQ(logExcerpt(QString(201, u'x')), QString(200, u'x') + QChar(0x2026));
    EXPECT_EQ(logExcerpt(QStringLiteral("abcdef"), 3), QStringLiteral("abc\u2026"));
    // A character outside the basic plane counts once and is never split.
    EXPECT_EQ(logExcerpt(QStringLiteral("\U0001F3A5\U0001F3A5\U0001F3A5"), 2), QStringLiteral("\U0001F3A5\U0001F3A5\u2026"));
    // The limit counts characters as read, not as escaped.
    EXPECT_EQ(logExcerpt(QStringLiteral("\n\n\n"), 2), QStringLiteral("\\n\\n\u2026"));
}

TEST(LogExcerpt, BytesAreReadAsUtf8AndOnlyTheirStartIsDecoded)
{
    EXPECT_EQ(logExcerpt(QByteArray("{\"a\":\xff}")), QStringLiteral("{\"a\":\uFFFD}"));
    EXPECT_EQ(logExcerpt(QByteArray("K\xc3\xbc" "che\n")), QStringLiteral("K\u00fcche\\n"));
    const QByteArray huge(4 * 1024 * 1024, 'y');
    EXPECT_EQ(logExcerpt(huge), QString(200, u'y') + QChar(0x2026));
    // Four-byte characters up to the limit and no further: nothing is cut off.
    const QByteArray wide = QByteArray("\xf0\x9f\x8e\xa5").repeated(200);
    // 200 characters of four bytes are 800 bytes, so decoding only the first 200 bytes would lose
    // text here.
    EXPECT_EQ(logExcerpt(wide), QStringLiteral("\U0001F3A5").repeated(200));
    EXPECT_EQ(logExcerpt(wide + "z"), QStringLiteral("\U0001F3A5").repeated(200) + QChar(0x2026));
    EXPECT_EQ(logExcerpt(QByteArray()), QString());
}
