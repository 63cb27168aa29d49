/*
 * Checks the text for a table of exposure times: a positive time shows as 1/n, n being its
 * reciprocal cut to a whole number, and a zero, negative, invalid or indefinite time shows as "0".
 */
#include "app/model/ShutterSpeedText.h"
#include "app/model/SliderValueType.h"

#include <gtest/gtest.h>

using namespace vantle;

namespace {

TEST(ShutterSpeedTextTest, ShowsTheTruncatedReciprocal)
{
    // 16000/267 is 59.93, cut to 59; for 2 s, 1/2 is cut to 0.
    const struct {
        MediaTime time;
        const char* text;
    } cases[] = {
        {{1, 125, MediaTime::Valid, 0}, "1/125"},
        {{128, 16000, MediaTime::Valid, 0}, "1/125"},
        // The time a slider makes from the 32-bit float nearest 1/60 s is 267/16000 s.
        {SliderValueType<MediaTime>::fromFloat(1.0f / 60.0f), "1/59"},
        {{2, 1, MediaTime::Valid, 0}, "1/0"},
        {{1, 2147483647, MediaTime::Valid, 0}, "1/2147483647"},
        {MediaTime::zero(), "0"},
        {{-1, 60, MediaTime::Valid, 0}, "0"},
        {MediaTime::invalid(), "0"},
        {{0, 1, MediaTime::Valid | MediaTime::Indefinite, 0}, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shutterSpeedText(c.time), QLatin1String(c.text));
    }
    // The 1/59 case rests on this: 16000/60 is 266.67, rounded to 267.
    EXPECT_EQ(SliderValueType<MediaTime>::fromFloat(1.0f / 60.0f).value, 267);
}

} // namespace
