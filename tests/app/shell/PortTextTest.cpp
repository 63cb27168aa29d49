/*
 * Checks that port text is read strictly, as an optional sign and ASCII digits within 64 bits, and
 * that the port range is a separate test.
 */
#include "app/shell/PortText.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(PortTextTest, WholeDecimalNumbersOnlyElseTheFallback)
{
    struct Case {
        const char* text;
        qint64 expected;
    };
    // No text here has the value 7, so a 7 can only be the fallback. Reading does not limit the
    // range: -12 comes back as it is, and isPort() would refuse it.
    const Case cases[] = {
        {"4456", 4456},  {"+4456", 4456}, {"-12", -12},   {"", 7},        {"44x", 7},
        {" 4456", 7},    {"4456 ", 7},    {"+", 7},       {"+-4", 7},     {"0x10", 7},
        {"9223372036854775807", 9223372036854775807LL},   {"9223372036854775808", 7},
        {"٤٤", 7},  // digits of other scripts are not ASCII digits
    };
    for (const Case& c : cases) EXPECT_EQ(PortText::read(QString::fromUtf8(c.text), 7), c.expected) << c.text;
}

// Zero passes as a port, so callers cannot use isPort() to rule it out.
TEST(PortTextTest, OnlyZeroTo65535IsAPort)
{
    EXPECT_TRUE(PortText::isPort(0));
    EXPECT_TRUE(PortText::isPort(1));
    EXPECT_TRUE(PortText::isPort(65535));
    EXPECT_FALSE(PortText::isPort(65536));
    EXPECT_FALSE(PortText::isPort(-1));
}

} // namespace
} // namespace vantle
