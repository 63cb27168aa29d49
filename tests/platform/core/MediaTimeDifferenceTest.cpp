// Differences of media times: exact across timescales, rounded only when the common
// timescale does not fit, and no number when either side is none.
#include "platform/core/MediaTimeDifference.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

MediaTime t(std::int64_t value, std::int32_t timescale) { return {value, timescale, MediaTime::Valid, 0}; }

TEST(MediaTimeDifferenceTest, DifferencesAreExactOnTheCommonTimescale)
{
    struct Case {
        MediaTime a, b, expected;
        std::int32_t timescale;
    } cases[] = {
        {t(3, 30), t(1, 30), t(2, 30), 30},
        {t(1, 2), t(1, 3), t(1, 6), 6},                   // 1/2 - 1/3 = 1/6 exactly
        {t(1, 1000), t(1, 1'000'000'000), t(999'999, 1'000'000'000), 1'000'000'000},
        {t(0, 1), t(5, 10), t(-1, 2), 10},
        {t(-7, 4), t(-7, 4), t(0, 1), 4},
    };
    for (const Case& c : cases) {
        const MediaTime d = mediaTimeDifference(c.a, c.b);
        EXPECT_EQ(d, c.expected) << c.a.value << "/" << c.a.timescale << " - " << c.b.value << "/" << c.b.timescale;
        EXPECT_EQ(d.timescale, c.timescale);
        EXPECT_FALSE(d.flags & MediaTime::HasBeenRounded);
    }
}

TEST(MediaTimeDifferenceTest, ATimescaleTooFineIsRoundedToTheFinerSideAndSaysSo)
{
    // The common timescale of two large primes does not fit in 32 bits.
    const MediaTime d = mediaTimeDifference(t(1, 2'147'483'647), t(1, 2'147'483'629));
    EXPECT_EQ(d.timescale, 2'147'483'647);
    EXPECT_TRUE(d.flags & MediaTime::HasBeenRounded);
    EXPECT_NEAR(d.seconds(), 1.0 / 2'147'483'647 - 1.0 / 2'147'483'629, 1e-9);
}

TEST(MediaTimeDifferenceTest, ATimeThatIsNoNumberGivesNoNumber)
{
    const MediaTime infinite{0, 1, MediaTime::Valid | MediaTime::PositiveInfinity, 0};
    for (const auto& [a, b] : {std::pair{MediaTime::invalid(), t(1, 1)}, std::pair{t(1, 1), MediaTime::invalid()},
                               std::pair{infinite, t(1, 1)}, std::pair{t(INT64_MAX, 1), t(-1, 1)}})
        EXPECT_FALSE(mediaTimeDifference(a, b).isValid());
}

} // namespace
} // namespace vantle
