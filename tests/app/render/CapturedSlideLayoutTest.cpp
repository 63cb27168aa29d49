/*
 * Checks the values that name an element of a captured slide and the layout that records a frame
 * for each of them. Group and fragment types are parsed from exact text, and an identifier
 * compares by all four of its fields. The layout uses identifiers as keys, scales each recorded
 * frame, and after a pass holds only what that pass recorded.
 */
#include "app/render/CapturedElementIdentifier.h"
#include "app/render/CapturedSlideLayout.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace vantle {
namespace {

TEST(CapturedGroupKeyTest, RawValuesAreExactAndCaseSensitive)
{
    EXPECT_EQ(capturedGroupKeyFromRawValue("Bullets"), CapturedGroupKey::bullets);
    EXPECT_EQ(capturedGroupKeyFromRawValue("Fragment"), CapturedGroupKey::fragment);
    EXPECT_EQ(capturedGroupKeyFromRawValue("Background"), CapturedGroupKey::background);
    EXPECT_EQ(capturedGroupKeyFromRawValue("bullets"), std::nullopt);
    EXPECT_EQ(capturedGroupKeyFromRawValue(""), std::nullopt);
    EXPECT_EQ(capturedFragmentTypeFromRawValue("Text"), CapturedFragmentType::text);
    EXPECT_EQ(capturedFragmentTypeFromRawValue("Image"), CapturedFragmentType::image);
    EXPECT_EQ(capturedFragmentTypeFromRawValue("image"), std::nullopt);
}

TEST(CapturedElementIdentifierTest, EveryFieldTellsElementsApart)
{
    const QUuid id = QUuid::createUuid();
    const CapturedElementIdentifier base{id, CapturedGroupKey::fragment, 1, CapturedFragmentType::text};
    // Each variant differs from base in exactly one field, so a comparison that left out a field
    // would find that variant equal to base.
    const CapturedElementIdentifier variants[] = {
        {QUuid::createUuid(), CapturedGroupKey::fragment, 1, CapturedFragmentType::text},
        {id, CapturedGroupKey::bullets, 1, CapturedFragmentType::text},
        {id, CapturedGroupKey::fragment, 2, CapturedFragmentType::text},
        {id, CapturedGroupKey::fragment, 1, CapturedFragmentType::image},
    };
    std::unordered_set<CapturedElementIdentifier> set{base};
    CapturedFrames map{{base, QRectF()}};
    for (const auto& other : variants) {
        EXPECT_NE(base, other);
        // Either direction will do: the ids are random, so which of the two sorts first is not
        // fixed.
        EXPECT_TRUE(base < other || other < base);
        set.insert(other);
        map[other] = QRectF();
    }
    // Base and four variants make 5 entries; a field ignored as part of the key would merge two of
    // them and give 4.
    EXPECT_EQ(set.size(), 5u);
    EXPECT_EQ(map.size(), 5u);
    const CapturedElementIdentifier copy = base;
    EXPECT_EQ(copy, base);
    // Equal identifiers must hash alike, or a hashed container could miss an entry it holds.
    EXPECT_EQ(qHash(copy), qHash(base));
}

TEST(CapturedElementIdentifierTest, BackgroundIsOneIdentifierForTheRun)
{
    // Both calls have to give the same id. One made afresh on each call would turn the background
    // into a new element every time it is looked up.
    const CapturedElementIdentifier& first = CapturedElementIdentifier::background();
    const CapturedElementIdentifier& second = CapturedElementIdentifier::background();
    EXPECT_EQ(first, second);
    EXPECT_FALSE(first.id.isNull());
    EXPECT_EQ(first.group, CapturedGroupKey::background);
    EXPECT_EQ(first.index, 0);
    EXPECT_EQ(first.fragmentType, CapturedFragmentType::image);
}

class CapturedSlideLayoutTest : public ::testing::Test {
protected:
    CapturedElementIdentifier a{QUuid::createUuid(), CapturedGroupKey::fragment, 0, CapturedFragmentType::text};
    CapturedElementIdentifier b{QUuid::createUuid(), CapturedGroupKey::fragment, 1, CapturedFragmentType::image};
};

TEST_F(CapturedSlideLayoutTest, ScalesOriginAndSize)
{
    // The factor applies to position and size alike: (10, 20, 100, 50) times 2 is (20, 40, 200,
    // 100). Without a factor, frames are kept as given.
    CapturedSlideLayout scaled(2);
    scaled.record(a, QRectF(10, 20, 100, 50));
    EXPECT_EQ(scaled.frames().at(a), QRectF(20, 40, 200, 100));

    CapturedSlideLayout unscaled;
    unscaled.record(a, QRectF(10, 20, 100, 50));
    EXPECT_EQ(unscaled.frames().at(a), QRectF(10, 20, 100, 50));
}

TEST_F(CapturedSlideLayoutTest, MovedElementKeepsOneEntryAndGoneElementLeavesNone)
{
    CapturedSlideLayout layout;
    layout.beginPass();
    layout.record(a, QRectF(0, 0, 10, 10));
    layout.record(b, QRectF(0, 20, 10, 10));
    layout.endPass();
    ASSERT_EQ(layout.frames().size(), 2u);

    // Next pass: a moves, b is no longer laid out.
    layout.beginPass();
    // Recording a again replaces its frame. Since b is not recorded between beginPass() and
    // endPass(), its entry from the first pass is gone afterwards and the count falls from 2 to 1.
    layout.record(a, QRectF(5, 5, 10, 10));
    layout.endPass();
    ASSERT_EQ(layout.frames().size(), 1u);
    EXPECT_EQ(layout.frames().at(a), QRectF(5, 5, 10, 10));

    layout.remove(b);   // removing an absent entry changes nothing
    layout.remove(a);
    EXPECT_TRUE(layout.frames().empty());
}

} // namespace
} // namespace vantle
