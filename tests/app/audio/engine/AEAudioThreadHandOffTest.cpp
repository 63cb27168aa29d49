// The hand-off between the main thread and several audio threads at once: an object is
// never freed while a reader holds it, and readers neither allocate nor lock.
#include "app/audio/engine/AEAudioThreadHandOff.h"

#include "tests/support/RealTimeTrap.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace vantle {
namespace {

struct Canary {
    explicit Canary(int value) : value(value), check(~value) {}
    ~Canary() { value = check = 0; }
    int value;
    int check;
};

TEST(AEAudioThreadHandOff, ObjectsReplacedUnderBusyReadersAreFreedOnlyWhenNoneHoldsThem)
{
    AEAudioThreadHandOff<Canary> handOff;
    handOff.replace(std::make_unique<Canary>(1));
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::atomic<long> reads{0};
    test::RealTimeTrap trap;
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            test::RealTimeTrap::Scope scope(trap);
            while (!done.load()) {
                AEAudioThreadHandOff<Canary>::Reader reader(handOff);
                if (!reader) continue;
                // Hold it a little, as a render cycle would.
                for (int spin = 0; spin < 50; ++spin)
                    if (reader->check != ~reader->value || reader->value == 0) torn.fetch_add(1);
                reads.fetch_add(1);
            }
        });
    }
    while (reads.load() < 3) std::this_thread::yield();
    for (int i = 2; i < 20000; ++i) handOff.replace(std::make_unique<Canary>(i));
    done.store(true);
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(trap.violations(), 0) << trap.firstViolation();
    EXPECT_EQ(handOff.current()->value, 19999);
    handOff.replace(nullptr);
    EXPECT_EQ(handOff.current(), nullptr);
    AEAudioThreadHandOff<Canary>::Reader empty(handOff);
    EXPECT_FALSE(empty);
}

} // namespace
} // namespace vantle
