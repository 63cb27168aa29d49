// An audio thread that reads a managed value outside any render cycle or read scope: the
// holder can no longer tell when that thread let go, so replaced values wait for a commit
// from then on. (Its own executable: the rule changes for the whole process.)
#include "app/audio/engine/AEManagedValue.h"

#include <gtest/gtest.h>

#include <thread>

using namespace vantle;

TEST(AEManagedValueUnscopedRead, ReleasesWaitForACommitAfterAnUnscopedRead)
{
    int first = 1, second = 2, third = 3;
    int releases = 0;
    AEManagedValue value;
    value.setReleaseBlock([&](void*) { ++releases; });
    value.setPointerValue(&first);
    value.setPointerValue(&second);
    value.pollReleaseList();
    EXPECT_EQ(releases, 1);  // nothing renders yet: released at once

    std::thread([&] { EXPECT_EQ(AEManagedValueCurrentValue(&value), &second); }).join();
    value.setPointerValue(&third);
    value.pollReleaseList();
    EXPECT_EQ(releases, 1);
    AEManagedValueCommit();
    value.pollReleaseList();
    EXPECT_EQ(releases, 2);
}
