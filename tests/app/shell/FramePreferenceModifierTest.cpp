// Storing a measured frame only when it changed by a whole point on the axis asked for,
// and how the reports of several views combine under one key.
#include "app/shell/FramePreferenceKey.h"
#include "app/shell/FramePreferenceModifier.h"
#include "app/shell/SizePreferenceKey.h"

#include <gtest/gtest.h>

#include <limits>

namespace vantle {
namespace {

TEST(FramePreferenceModifier, StoresAFrameOnlyWhenTheRuleSeesAWholePointChange)
{
    // Extents are compared by their whole part, not by their difference: 100.2 to 100.9 stays at
    // 100 and is skipped although it moves by 0.7, while 100.9 to 101.0 is written for a step of
    // 0.1. The size rule is met when either axis changes, as with 0.5 × 2 from zero.
    const struct {
        FrameUpdateRule rule;
        QRectF stored, reported;
        bool written;
    } cases[] = {
        {FrameUpdateRule::width, {0, 0, 100.2, 50}, {0, 0, 100.9, 50}, false},
        {FrameUpdateRule::width, {0, 0, 100.9, 50}, {0, 0, 101.0, 50}, true},
        {FrameUpdateRule::width, {0, 0, 100, 50}, {0, 0, 100, 80}, false},   // height alone
        {FrameUpdateRule::height, {0, 0, 100, 50}, {0, 0, 300, 50.5}, false},  // width alone
        {FrameUpdateRule::height, {0, 0, 100, 50}, {0, 0, 100, 51}, true},
        {FrameUpdateRule::size, {0, 0, 100, 50}, {40, 40, 100, 50}, false},   // a move alone
        {FrameUpdateRule::size, {0, 0, 100, 50}, {40, 40, 100, 49}, true},
        {FrameUpdateRule::always, {0, 0, 100, 50}, {0, 0, 100, 50}, true},
        {FrameUpdateRule::always, {0, 0, 100, 50}, {9, 9, 100, 50}, true},
        // From the zero rectangle: the first whole extent counts, sub-point ones do not.
        {FrameUpdateRule::height, {}, {0, 0, 0, 0.9}, false},
        {FrameUpdateRule::height, {}, {0, 0, 0, 1.0}, true},
        {FrameUpdateRule::width, {}, {0, 0, 1.5, 0}, true},
        {FrameUpdateRule::size, {}, {0, 0, 0.5, 0.5}, false},
        {FrameUpdateRule::size, {}, {0, 0, 0.5, 2}, true},
    };
    for (const auto& c : cases) {
        QRectF stored = c.stored;
        int writes = 0;
        // Counting the writes is needed for the always rule: storing an equal frame leaves the
        // value unchanged, so only the counter can tell it from no write.
        const Binding<QRectF> binding([&] { return stored; }, [&](QRectF value) {
            ++writes;
            stored = value;
        });
        FramePreferenceModifier::storeFrame(c.reported, c.rule, binding);
        EXPECT_EQ(writes, c.written ? 1 : 0) << int(c.rule) << " " << c.reported.width() << "x" << c.reported.height();
        // What is written is the report exactly, origin and fractions included.
        EXPECT_EQ(stored, c.written ? c.reported : c.stored);
    }
}

TEST(FramePreferenceModifier, ExtentsLayoutNeverReportsDoNotStoreGarbage)
{
    const double infinity = std::numeric_limits<double>::infinity();
    QRectF stored(0, 0, 10, 10);
    const auto binding = Binding<QRectF>::to(&stored);
    // Infinity, NaN and 1e300 have no counterpart in an integer type, and converting them to one
    // is undefined behaviour in C++, so a whole-point comparison has to allow for them. The three
    // calls share one binding, so each compares with what the call before it left.
    FramePreferenceModifier::storeFrame(QRectF(0, 0, 10, infinity), FrameUpdateRule::height, binding);
    FramePreferenceModifier::storeFrame(QRectF(0, 0, 10, std::nan("")), FrameUpdateRule::height, binding);
    FramePreferenceModifier::storeFrame(QRectF(0, 0, 1e300, 10), FrameUpdateRule::width, binding);
    EXPECT_TRUE(std::isfinite(stored.x()));
}

TEST(PreferenceKeys, TheLastNonZeroReportWins)
{
    QSizeF size = SizePreferenceKey::defaultValue();
    SizePreferenceKey::reduce(size, QSizeF(120, 30));
    SizePreferenceKey::reduce(size, QSizeF(0, 0));
    EXPECT_EQ(size, QSizeF(120, 30));
    // A size counts as zero only when both sides are: 0 × 5 is empty in Qt's sense and still
    // replaces 120 × 30.
    SizePreferenceKey::reduce(size, QSizeF(0, 5));
    EXPECT_EQ(size, QSizeF(0, 5));

    QRectF frame = FramePreferenceKey::defaultValue();
    FramePreferenceKey::reduce(frame, QRectF(5, 5, 10, 10));
    FramePreferenceKey::reduce(frame, QRectF());
    EXPECT_EQ(frame, QRectF(5, 5, 10, 10));
    // The origin counts too. This rectangle has no extent, so QRectF::isNull() is true for it, yet
    // its x of 1 makes it a report that wins.
    FramePreferenceKey::reduce(frame, QRectF(1, 0, 0, 0));
    EXPECT_EQ(frame, QRectF(1, 0, 0, 0));
}

} // namespace
} // namespace vantle
