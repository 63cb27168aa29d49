/*
 * Checks the text forms of audio component descriptions: four-character codes packed into 32-bit
 * numbers, and the three codes joined by colons.
 */
#include "app/audio/engine/AEComponentDescription.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(AEComponentDescriptionTest, FourCharCodesRoundTripAndZeroBytesBecomeSpaces)
{
    // The first character lands in the highest byte: a is 0x61, u is 0x75.
    EXPECT_EQ(AEFourCharCodeFromString("aufx"), 0x61756678u);
    EXPECT_EQ(AEStringFromFourCharCode(0x61756678u), "aufx");
    EXPECT_EQ(AEStringFromFourCharCode(0x61000078u), "a  x");
    EXPECT_EQ(AEStringFromFourCharCode(0), "    ");
}

TEST(AEComponentDescriptionTest, StringFormRoundTrips)
{
    // The arguments come in the order of the text form: manufacturer, type, subtype.
    const auto delay = AEComponentDescriptionMake(AEFourCharCodeFromString("appl"), AEFourCharCodeFromString("aufx"),
                                                  AEFourCharCodeFromString("dely"));
    EXPECT_EQ(delay.componentFlags, 0u);
    const std::string text = AEComponentDescriptionString(delay);
    EXPECT_EQ(text, "appl:aufx:dely");
    const auto back = AEComponentDescriptionFromString(text);
    EXPECT_TRUE(AEComponentDescriptionsEqual(back, delay));
    EXPECT_EQ(back.componentManufacturer, delay.componentManufacturer);
    EXPECT_EQ(back.componentType, delay.componentType);
    EXPECT_EQ(back.componentSubType, delay.componentSubType);
}

TEST(AEComponentDescriptionTest, OtherLengthsGiveAnAllZeroDescription)
{
    // Three codes and two colons make 14 characters; these have 13, 15 and none.
    for (const char* text : {"appl:aufx:del", "appl:aufx:delay", ""}) {
        const auto d = AEComponentDescriptionFromString(text);
        // The OR is zero only when all three codes are zero.
        EXPECT_EQ(d.componentType | d.componentSubType | d.componentManufacturer, 0u) << text;
    }
}

} // namespace
} // namespace vantle
