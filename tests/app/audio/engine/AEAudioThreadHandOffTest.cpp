// The hand-off between the main thread and several audio threads at once: an object is
// never freed while a reader holds it, a replace waits only for the readers that were
// inside when it swapped, and readers neither allocate nor lock.
#include "app/audio/engine/AEAudioThreadHandOff.h"

#include "tests/support/RealTimeTrap.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <vector>

namespace vantle {
namespace {

// Marks in a table whether it is alive, so a reader tells whether what it holds was freed
// from the table rather than from the object's own (possibly freed) memory.
struct Tracked {
    Tracked(int id, std::vector<std::atomic<bool>>& alive) : id(id), alive(alive) { alive[std::size_t(id)] = true; }
    ~Tracked() { alive[std::size_t(id)] = false; }
    int id;
    std::vector<std::atomic<bool>>& alive;
};

using HandOff = AEAudioThreadHandOff<Tracked>;

TEST(AEAudioThreadHandOff, AReplaceWaitsForTheReaderHoldingTheOldObjectButNotForThoseAfterTheSwap)
{
    std::vector<std::atomic<bool>> alive(3);
    HandOff handOff;
    handOff.replace(std::make_unique<Tracked>(1, alive));

    std::latch oldHeld(1), releaseOld(1), newHeld(1), releaseNew(1);
    std::thread early([&] {
        HandOff::Reader reader(handOff);
        EXPECT_EQ(reader->id, 1);
        oldHeld.count_down();
        releaseOld.wait();
        EXPECT_TRUE(alive[1]) << "freed while a reader held it";
    });
    oldHeld.wait();

    std::atomic<bool> replaced{false};
    std::thread replacer([&] {
        handOff.replace(std::make_unique<Tracked>(2, alive));
        replaced = true;
    });
    // The swap comes before the wait: from then on a reader gets the new object.
    while (handOff.current()->id != 2) std::this_thread::yield();
    std::thread late([&] {
        HandOff::Reader reader(handOff);
        EXPECT_EQ(reader->id, 2);
        newHeld.count_down();
        releaseNew.wait();
    });
    newHeld.wait();
    EXPECT_FALSE(replaced);
    EXPECT_TRUE(alive[1]);

    releaseOld.count_down();
    early.join();
    // The late reader still holds the new object, and the replace must not wait for it:
    // readers that keep overlapping would otherwise hold a replace up for as long as they
    // run. A bound on a broken hand-off, not a timing assertion.
    const bool finishedWhileHeld = test::spinUntil([&] { return replaced.load(); }, 60000);
    EXPECT_TRUE(finishedWhileHeld) << "the replace waited for a reader that came after the swap";
    if (finishedWhileHeld) {
        EXPECT_FALSE(alive[1]);
        EXPECT_TRUE(alive[2]);
    }
    releaseNew.count_down();
    late.join();
    replacer.join();
}

TEST(AEAudioThreadHandOff, ObjectsReplacedUnderBusyReadersAreFreedOnlyWhenNoneHoldsThem)
{
    // Three readers spin without a pause, so one of them is nearly always inside: each
    // replace lands on readers holding the old object and readers arriving meanwhile.
    constexpr int objects = 2000;
    std::vector<std::atomic<bool>> alive(objects);
    HandOff handOff;
    handOff.replace(std::make_unique<Tracked>(0, alive));
    std::atomic<bool> done{false};
    std::atomic<int> freedWhileHeld{0};
    std::atomic<long> reads{0};
    test::RealTimeTrap trap;
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            test::RealTimeTrap::Scope scope(trap);
            while (!done.load()) {
                HandOff::Reader reader(handOff);
                if (!reader) continue;
                const int id = reader->id;
                if (id < 0 || id >= objects) {
                    freedWhileHeld.fetch_add(1);
                    continue;
                }
                // Hold it a little, as a render cycle would.
                for (int spin = 0; spin < 50; ++spin)
                    if (!alive[std::size_t(id)].load()) freedWhileHeld.fetch_add(1);
                reads.fetch_add(1);
            }
        });
    }
    while (reads.load() < 3) std::this_thread::yield();
    for (int i = 1; i < objects; ++i) handOff.replace(std::make_unique<Tracked>(i, alive));
    done.store(true);
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(freedWhileHeld.load(), 0);
    EXPECT_EQ(trap.violations(), 0) << trap.firstViolation();
    EXPECT_EQ(handOff.current()->id, objects - 1);
    for (int i = 0; i < objects - 1; ++i) EXPECT_FALSE(alive[std::size_t(i)]) << i;
    handOff.replace(nullptr);
    EXPECT_EQ(handOff.current(), nullptr);
    EXPECT_FALSE(alive[objects - 1]);
    HandOff::Reader empty(handOff);
    EXPECT_FALSE(empty);
}

} // namespace
} // namespace vantle
