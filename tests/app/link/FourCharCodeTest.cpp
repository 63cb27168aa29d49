#include "app/link/FourCharCode.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(FourCharCode, FirstByteIsMostSignificant)
{
    struct Case {
        QString text;
        uint32_t code;
    };
    const Case cases[] = {
        {"stco", 0x7374636F},
        {"dbng", 1684172391},
        {"abc", 0},
        {"abcde", 0},
        {"", 0},
        // Four characters whose UTF-8 is longer: the first four bytes.
        {QString::fromUtf8("\xC3\xA9" "abc"), 0xC3A96162},
        // A letter with a combining accent is one character.
        {QString::fromUtf8("e\xCC\x81" "xyz"), 0x65CC8178},
    };
    for (const Case& c : cases) EXPECT_EQ(fourCharCode(c.text), c.code) << c.text.toStdString();
}

} // namespace
} // namespace vantle
