// Arrays of objects seen by the audio thread as snapshots: entries shared between
// snapshots, released only with the last snapshot that lists them and only once the audio
// side let go.
#include "app/audio/engine/AEArray.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace vantle;

namespace {

// The fixture maps each of four shared integers to a heap integer ten times as large and notes
// which objects reach the release block. Tests update the array as its owner, read it through
// snapshots as the audio thread would, and then poll the release list to see what was let go. One
// test holds a read scope open on a real thread to keep a replaced entry alive. Two tests outside
// the fixture build their own arrays, for weak references and for destruction.
class Arrays : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 4; ++i) objects.push_back(std::make_shared<int>(i));
        array.setMappingBlock([](const AEArrayObject& object) -> void* { return new int(*static_cast<int*>(object.get()) * 10); });
        // The mapping block allocates with new, so the release block has to delete; the object's
        // value is noted first to show whose entry went.
        array.setReleaseBlock([this](const AEArrayObject& object, void* pointer) {
            releasedObjects.push_back(*static_cast<int*>(object.get()));
            delete static_cast<int*>(pointer);
        });
    }

    std::vector<int> renderedValues()
    {
        std::vector<int> values;
        // Before the first update the snapshot is null, which counts as 0 items, so the loop needs
        // no check of its own.
        const AEArraySnapshot* snapshot = AEArrayGetSnapshot(&array);
        for (std::int32_t i = 0; i < AEArraySnapshotCount(snapshot); ++i)
            values.push_back(*static_cast<int*>(AEArraySnapshotItem(snapshot, i)));
        return values;
    }

    std::vector<AEArrayObject> objects;
    std::vector<int> releasedObjects;
    // Declared last and so destroyed first: the release block still writes to releasedObjects
    // while the array lets its remaining entries go.
    AEArray array;
};

} // namespace

TEST_F(Arrays, EmptyUntilUpdated)
{
    EXPECT_EQ(AEArrayGetSnapshot(&array), nullptr);
    EXPECT_EQ(AEArraySnapshotCount(nullptr), 0);
    EXPECT_EQ(AEArrayGetSnapshot(nullptr), nullptr);
    EXPECT_TRUE(array.allValues().empty());
    EXPECT_EQ(array.count(), 0);
    EXPECT_EQ(array.pointerValueAtIndex(0), nullptr);
}

TEST_F(Arrays, SnapshotCarriesMappedPointerValues)
{
    array.updateWithContentsOfArray({objects[0], objects[2]});
    EXPECT_EQ(renderedValues(), (std::vector<int>{0, 20}));
    EXPECT_EQ(array.count(), 2);
    EXPECT_EQ(array.allValues(), (std::vector<AEArrayObject>{objects[0], objects[2]}));
    EXPECT_EQ(*static_cast<int*>(array.pointerValueForObject(objects[2])), 20);
    EXPECT_EQ(array.pointerValueForObject(objects[1]), nullptr);
    EXPECT_EQ(array.objectForPointerValue(array.pointerValueAtIndex(1)), objects[2]);
    EXPECT_EQ(array.objectForPointerValue(&releasedObjects), nullptr);
    void* pointer = nullptr;
    EXPECT_TRUE(array.containsObject(objects[0], &pointer));
    EXPECT_EQ(*static_cast<int*>(pointer), 0);
    EXPECT_FALSE(array.containsObject(objects[3]));
}

TEST_F(Arrays, EqualListChangesNothing)
{
    array.updateWithContentsOfArray({objects[0], objects[1]});
    const AEArraySnapshot* before = AEArrayGetSnapshot(&array);
    bool completed = false;
    // An equal list is dropped before a new snapshot is made, and its completion block does not
    // run, not even after a poll.
    array.updateWithContentsOfArray({objects[0], objects[1]}, [&] { completed = true; });
    EXPECT_EQ(AEArrayGetSnapshot(&array), before);
    EXPECT_EQ(array.value()->pendingReleaseCount(), 0);
    array.value()->pollReleaseList();
    EXPECT_FALSE(completed);
}

// Removing one object keeps the others' entries (same pointer values) and frees only its
// own, and only once the audio thread passed a commit.
TEST_F(Arrays, RemovingOneObjectFreesOnlyItsEntryAfterTheCommit)
{
    array.updateWithContentsOfArray({objects[0], objects[1], objects[2]});
    void* kept = array.pointerValueForObject(objects[2]);

    std::atomic<bool> inCycle{false};
    std::atomic<bool> finish{false};
    // The commit comes before the list is replaced, and the read scope then stays open until
    // finish is set. The old snapshot is therefore in use during the whole update below.
    std::thread audio([&] {
        AEManagedValueCommit();
        AEAudioThreadReadScope cycle;
        AEArrayGetSnapshot(&array);
        inCycle.store(true);
        while (!finish.load()) std::this_thread::yield();
    });
    while (!inCycle.load()) std::this_thread::yield();

    array.updateWithContentsOfArray({objects[0], objects[2]});
    EXPECT_EQ(array.pointerValueForObject(objects[2]), kept);
    // A poll during the open cycle must free nothing, since the thread may still read the entry of
    // object 1.
    array.value()->pollReleaseList();
    EXPECT_TRUE(releasedObjects.empty());

    finish.store(true);
    audio.join();
    // With the thread gone, this commit takes the place of the next cycle's, and the poll after it
    // may release the entry.
    AEManagedValueCommit();
    array.value()->pollReleaseList();
    EXPECT_EQ(releasedObjects, std::vector<int>{1});
    EXPECT_EQ(renderedValues(), (std::vector<int>{0, 20}));
}

TEST_F(Arrays, CustomMappingUsesTheIndex)
{
    // The mapping given with the update is used instead of the fixture's: indexes 0 and 1 give 100
    // and 101, whatever the objects hold.
    array.updateWithContentsOfArray({objects[3], objects[1]},
                                    [](const AEArrayObject&, int index) -> void* { return new int(100 + index); });
    EXPECT_EQ(renderedValues(), (std::vector<int>{100, 101}));
}

TEST_F(Arrays, UpdatingOnePointerValueReleasesTheOldEntry)
{
    array.updateWithContentsOfArray({objects[0], objects[1]});
    // The array takes over the new integer; the fixture's release block deletes it later, as it
    // does the replaced one.
    array.updatePointerValue(new int(77), objects[1]);
    EXPECT_EQ(renderedValues(), (std::vector<int>{0, 77}));
    array.value()->pollReleaseList();
    EXPECT_EQ(releasedObjects, std::vector<int>{1});  // the entry that held 10
}

TEST(AEArray, WeakReferencesDoNotKeepObjectsAlive)
{
    AEArray array;
    array.setUseWeakReferences(true);
    auto object = std::make_shared<int>(5);
    std::weak_ptr<int> watch = object;
    array.updateWithContentsOfArray({object});
    // Without a mapping block the item is the object's own address.
    EXPECT_EQ(AEArraySnapshotItem(AEArrayGetSnapshot(&array), 0), object.get());
    object.reset();
    EXPECT_TRUE(watch.expired());
    // The entry keeps its place in the list, but looking its object up gives null once the last
    // strong reference is gone.
    EXPECT_EQ(array.objectAtIndex(0), nullptr);
}

TEST(AEArray, DestroyingTheArrayReleasesEveryEntry)
{
    int releases = 0;
    {
        // Three releases are due by the end of this scope: two entries of the replaced list and
        // one of the current list, without any poll by the test.
        AEArray array;
        array.setReleaseBlock([&](const AEArrayObject&, void*) { ++releases; });
        array.updateWithContentsOfArray({std::make_shared<int>(1), std::make_shared<int>(2)});
        array.updateWithContentsOfArray({std::make_shared<int>(3)});
    }
    EXPECT_EQ(releases, 3);
}
