#include "app/shell/Color.h"

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

TEST(ColorTest, HexTextOfEachLength)
{
    struct Case {
        const char* text;
        int red, green, blue, alpha;   // 0...255
    };
    const Case cases[] = {
        {"#DC3E7D", 0xDC, 0x3E, 0x7D, 255},
        {"DC3E7D", 0xDC, 0x3E, 0x7D, 255},   // the same with or without the number sign
        {"  #dc3e7d;", 0xDC, 0x3E, 0x7D, 255},
        {"FFF", 255, 255, 255, 255},         // three digits: each doubled
        {"#1a2", 0x11, 0xAA, 0x22, 255},
        {"80FF0000", 255, 0, 0, 0x80},       // eight digits: opacity first
        {"#GG0000", 0, 0, 0, 255},           // six characters, no digits to read: black
        {"12345", 1, 1, 0, 1},               // any other length: almost fully transparent
        {"", 1, 1, 0, 1},
        {"#", 1, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QColor color = Color::fromHex(QString::fromLatin1(c.text));
        EXPECT_EQ(color.spec(), QColor::Rgb);
        EXPECT_EQ(color.red(), c.red);
        EXPECT_EQ(color.green(), c.green);
        EXPECT_EQ(color.blue(), c.blue);
        EXPECT_EQ(color.alpha(), c.alpha);
    }
    // Opacity 80 (hex) is about half.
    EXPECT_NEAR(Color::fromHex(QStringLiteral("80FF0000")).alphaF(), 0.5, 0.01);
}

TEST(ColorTest, BrandColoursAreOpaqueAndMadeOnce)
{
    struct Case {
        const QColor& (*color)();
        const char* hex;
    };
    const Case cases[] = {
        {&Color::brandLightBlue, "#8ddcea"}, {&Color::brandPink, "#dc3e7d"}, {&Color::brandTeal, "#4798a6"},
        {&Color::brandRaspberry, "#cb4b7c"}, {&Color::brandCharcoal, "#272b34"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.color().name(), QLatin1String(c.hex));
        EXPECT_EQ(c.color().alpha(), 255);
        EXPECT_EQ(&c.color(), &c.color());
    }
}

} // namespace
} // namespace vantle::test
