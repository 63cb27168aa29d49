/*
 * Checks that the three listed layouts stay distinct in Qt and standard hashed containers, and
 * that Qt's seeded hash of a layout equals that of its number.
 */
#include "app/shell/SceneLayout.h"

#include <QSet>

#include <gtest/gtest.h>

#include <unordered_set>

using namespace vantle;

TEST(SceneLayoutTest, CasesAreDistinctKeysInBothHashedContainers)
{
    const SceneLayout all[] = {SceneLayout::contentWithPictureInPicture, SceneLayout::mainCamera, SceneLayout::aside3D};
    QSet<SceneLayout> qtSet(std::begin(all), std::end(all));
    std::unordered_set<SceneLayout> stdSet(std::begin(all), std::end(all));
    EXPECT_EQ(qtSet.size(), 3);
    EXPECT_EQ(stdSet.size(), 3u);
    EXPECT_EQ(qHash(SceneLayout::aside3D, 7), qHash(2, 7));
}
