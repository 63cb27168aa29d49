// Managed values: a replaced value is released on the main thread only once no audio
// thread can still use it (once every thread inside a cycle at the swap has left it, or at
// once when nothing renders), batches become visible at one commit, bypass sections at once.
#include "app/audio/engine/AEManagedValue.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <set>
#include <thread>

using namespace vantle;

namespace {

constexpr std::uint32_t liveMagic = 0x1111;
constexpr std::uint32_t deadMagic = 0xdead;

struct Payload {
    std::uint32_t magic = liveMagic;
    int id = 0;
};

// A managed value of Payloads whose releases are recorded (and poisoned before freeing).
class ManagedPayloads : public ::testing::Test {
protected:
    void SetUp() override
    {
        value.setReleaseBlock([this](void* pointer) {
            auto* payload = static_cast<Payload*>(pointer);
            released.insert(payload->id);
            payload->magic = deadMagic;
            delete payload;
        });
    }

    Payload* make(int id)
    {
        auto* payload = new Payload;
        payload->id = id;
        return payload;
    }

    std::set<int> released;
    AEManagedValue value;
};

// A fake audio thread whose cycles the test steps: each cycle commits, opens a read
// scope, reads the value, and then waits inside the cycle until told to go on.
class SteppedAudioThread {
public:
    explicit SteppedAudioThread(AEManagedValue& value)
        : m_thread([this, &value] {
            while (!m_stop.load()) {
                AEManagedValueCommit();
                AEAudioThreadReadScope cycle;
                auto* payload = static_cast<Payload*>(AEManagedValueCurrentValue(&value));
                if (payload && payload->magic != liveMagic) m_sawDead.store(true);
                m_lastRead.store(payload ? payload->id : -1);
                m_cycles.fetch_add(1);
                while (m_allowed.load() < m_cycles.load() && !m_stop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        })
    {
    }
    ~SteppedAudioThread()
    {
        m_stop.store(true);
        m_thread.join();
    }

    // Waits until the thread is inside cycle `n` (counted from 1).
    void waitForCycle(int n)
    {
        while (m_cycles.load() < n) std::this_thread::yield();
    }
    void finishCycle() { m_allowed.fetch_add(1); }
    int lastRead() const { return m_lastRead.load(); }
    bool sawReleasedValue() const { return m_sawDead.load(); }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_cycles{0};
    std::atomic<int> m_allowed{0};
    std::atomic<int> m_lastRead{-1};
    std::atomic<bool> m_sawDead{false};
    std::thread m_thread;
};

} // namespace

TEST_F(ManagedPayloads, SettingTheSameValueQueuesNothing)
{
    Payload* payload = make(1);
    value.setPointerValue(payload);
    int completions = 0;
    value.setPointerValue(payload, [&](void*) { ++completions; });
    EXPECT_EQ(value.pendingReleaseCount(), 0);
    value.pollReleaseList();
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(released.empty());
}

// Nothing renders: replaced values go at the next poll instead of piling up.
TEST_F(ManagedPayloads, ReleasesDirectlyWhenNothingRenders)
{
    for (int id = 1; id <= 5; ++id) value.setPointerValue(make(id));
    EXPECT_EQ(value.pendingReleaseCount(), 4);
    value.pollReleaseList();
    EXPECT_EQ(value.pendingReleaseCount(), 0);
    EXPECT_EQ(released, (std::set<int>{1, 2, 3, 4}));

    // The holder's own timer does the same.
    value.setPointerValue(make(6));
    EXPECT_TRUE(QTest::qWaitFor([&] { return released.count(5) == 1; }, 5000));
}

TEST_F(ManagedPayloads, OldValueWaitsForTheCommitAfterTheSwap)
{
    value.setPointerValue(make(1));
    SteppedAudioThread audio(value);
    audio.waitForCycle(1);
    EXPECT_EQ(audio.lastRead(), 1);

    void* completedWith = nullptr;
    value.setPointerValue(make(2), [&](void* old) { completedWith = old; });
    // The audio thread is still inside the cycle that read value 1.
    for (int i = 0; i < 5; ++i) {
        value.pollReleaseList();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(released.empty());
    EXPECT_EQ(completedWith, nullptr);

    audio.finishCycle();
    audio.waitForCycle(2);  // committed, and reading again inside the next cycle
    EXPECT_EQ(audio.lastRead(), 2);
    value.pollReleaseList();
    EXPECT_EQ(released, std::set<int>{1});
    EXPECT_NE(completedWith, nullptr);
    audio.finishCycle();
    EXPECT_FALSE(audio.sawReleasedValue());
}

// Two device threads render at once: one busy committing every cycle while the other is
// still inside the cycle that read the old value. The other's commits say nothing about
// it: the old value waits until it has left.
TEST_F(ManagedPayloads, AnotherThreadsCommitsDoNotReleaseWhatASlowThreadHolds)
{
    value.setPointerValue(make(1));
    SteppedAudioThread slow(value);
    slow.waitForCycle(1);
    std::atomic<bool> stop{false};
    std::atomic<int> fastCycles{0};
    std::thread fast([&] {
        while (!stop.load()) {
            AEManagedValueCommit();
            AEAudioThreadReadScope cycle;
            AEManagedValueCurrentValue(&value);
            fastCycles.fetch_add(1);
        }
    });

    value.setPointerValue(make(2));
    const int before = fastCycles.load();
    while (fastCycles.load() < before + 100) std::this_thread::yield();
    value.pollReleaseList();
    EXPECT_TRUE(released.empty());

    slow.finishCycle();
    slow.waitForCycle(2);
    value.pollReleaseList();
    EXPECT_EQ(released, std::set<int>{1});
    stop.store(true);
    fast.join();
    slow.finishCycle();
    EXPECT_FALSE(slow.sawReleasedValue());
}

// Many swaps under an audio thread that reads in every cycle: it never sees a released
// value (the sanitizer build would also report a use after free).
TEST_F(ManagedPayloads, SwapsUnderARunningAudioThreadNeverFreeWhatItReads)
{
    value.setPointerValue(make(0));
    std::atomic<bool> stop{false};
    std::atomic<bool> sawDead{false};
    std::atomic<int> cycles{0};
    std::thread audio([&] {
        while (!stop.load()) {
            cycles.fetch_add(1);
            AEManagedValueCommit();
            AEAudioThreadReadScope cycle;
            auto* payload = static_cast<volatile Payload*>(AEManagedValueCurrentValue(&value));
            for (int spin = 0; spin < 200; ++spin)
                if (payload->magic != liveMagic) sawDead.store(true);
        }
    });
    while (cycles.load() < 10) std::this_thread::yield();
    for (int id = 1; id <= 1000; ++id) {
        value.setPointerValue(make(id));
        value.pollReleaseList();
        if (id % 100 == 0) std::this_thread::yield();
    }
    stop.store(true);
    audio.join();
    value.pollReleaseList();
    EXPECT_FALSE(sawDead.load());
    EXPECT_EQ(released.size(), 1000u);
}

TEST(AEManagedValue, ObjectValuesAreOwnedUntilReleased)
{
    auto first = std::make_shared<int>(1);
    std::weak_ptr<int> watch = first;
    {
        AEManagedValue value;
        value.setObjectValue(first);
        EXPECT_EQ(AEManagedValueCurrentValue(&value), first.get());
        EXPECT_EQ(value.object<int>(), first);
        first.reset();
        EXPECT_FALSE(watch.expired());

        value.setObjectValue(std::make_shared<int>(2));
        EXPECT_FALSE(watch.expired());  // pending until the next poll
        value.pollReleaseList();
        EXPECT_TRUE(watch.expired());

        auto last = std::make_shared<int>(3);
        watch = last;
        value.setObjectValue(std::move(last));
    }
    EXPECT_TRUE(watch.expired());  // the holder released its current value
}

TEST(AEManagedValue, MissingHolderReadsAsNothing)
{
    EXPECT_EQ(AEManagedValueCurrentValue(nullptr), nullptr);
}

// Read from the test thread standing in for the audio thread: the batch is invisible until
// it ended and a commit ran; a bypassed set inside it shows at once.
TEST(AEManagedValue, BatchBecomesVisibleAtTheNextCommit)
{
    int a1 = 1, a2 = 2, b1 = 3, b2 = 4, c1 = 5, c2 = 6;
    AEManagedValue a, b, c;
    for (AEManagedValue* v : {&a, &b, &c}) v->setReleaseBlock([](void*) {});
    a.setPointerValue(&a1);
    b.setPointerValue(&b1);
    c.setPointerValue(&c1);

    bool completed = false;
    AEManagedValue::performAtomicBatchUpdate(
        [&] {
            a.setPointerValue(&a2);
            b.setPointerValue(&b2);
            AEManagedValue::performBlockBypassingAtomicBatchUpdate([&] { c.setPointerValue(&c2); });
            EXPECT_EQ(AEManagedValueCurrentValue(&a), &a1);
            EXPECT_EQ(AEManagedValueCurrentValue(&c), &c2);
            AEManagedValueCommit();  // a commit while the batch is written changes nothing
        },
        [&] { completed = true; });
    EXPECT_EQ(AEManagedValueCurrentValue(&a), &a1);
    EXPECT_EQ(AEManagedValueCurrentValue(&b), &b1);
    a.pollReleaseList();
    EXPECT_EQ(a.pendingReleaseCount(), 1);  // still visible to the audio side

    AEManagedValueCommit();
    EXPECT_EQ(AEManagedValueCurrentValue(&a), &a2);
    EXPECT_EQ(AEManagedValueCurrentValue(&b), &b2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return completed; }, 5000));
    a.pollReleaseList();
    EXPECT_EQ(a.pendingReleaseCount(), 0);
}

// A holder read only off the audio threads: a read on another thread frees what it replaced.
TEST(AEManagedValue, NotOnTheAudioThreadReleasesAfterAnotherThreadRead)
{
    int first = 1, second = 2;
    int releases = 0;
    AEManagedValue value;
    value.setUsedOnAudioThread(false);
    value.setReleaseBlock([&](void*) { ++releases; });
    value.setPointerValue(&first);
    value.setPointerValue(&second);
    value.pollReleaseList();
    EXPECT_EQ(releases, 0);
    void* seen = nullptr;
    std::thread([&] { seen = AEManagedValueCurrentValue(&value); }).join();
    EXPECT_EQ(seen, &second);
    value.pollReleaseList();
    EXPECT_EQ(releases, 1);
}
