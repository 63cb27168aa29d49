#include "platform/media/MediaClock.h"

#include <gtest/gtest.h>

using namespace vantle;
using namespace std::chrono_literals;

namespace {

// The clock reads a host time the test moves by hand.
struct ManualHost {
    MediaClock::HostClock::time_point now{};
    MediaClock::HostNow reader()
    {
        return [this] { return now; };
    }
};

} // namespace

TEST(MediaClockTest, advancesAtTheRateOnlyWhileRunning)
{
    ManualHost host;
    MediaClock clock(host.reader());
    host.now += 1s;
    EXPECT_DOUBLE_EQ(clock.time(), 0);   // stopped: the host moving changes nothing

    clock.start(2);
    host.now += 500ms;
    EXPECT_DOUBLE_EQ(clock.time(), 1.0);

    clock.setRate(0.5);   // the second counted so far stays counted
    host.now += 1s;
    EXPECT_DOUBLE_EQ(clock.time(), 1.5);

    clock.stop();
    host.now += 10s;
    EXPECT_DOUBLE_EQ(clock.time(), 1.5);
    EXPECT_FALSE(clock.isRunning());

    clock.setTime(7);
    clock.start(1);
    host.now += 250ms;
    EXPECT_DOUBLE_EQ(clock.time(), 7.25);
}

TEST(MediaClockTest, haltsAtItsLimit)
{
    ManualHost host;
    MediaClock clock(host.reader());
    clock.setLimit(2.0);
    clock.start(1);
    host.now += 5s;
    EXPECT_DOUBLE_EQ(clock.time(), 2.0);
    // Lifting the limit does not make up the time spent halted.
    clock.setLimit(std::nullopt);
    host.now += 1s;
    EXPECT_DOUBLE_EQ(clock.time(), 3.0);
}

TEST(MediaClockTest, followsTheAudioPathWhileRunning)
{
    ManualHost host;
    MediaClock clock(host.reader());
    clock.audioIsAt(4.0);   // stopped: a late report must not move a paused movie
    EXPECT_DOUBLE_EQ(clock.time(), 0);

    clock.start(1);
    host.now += 1s;
    clock.audioIsAt(0.9);   // the sound runs a little behind: the picture follows it
    EXPECT_DOUBLE_EQ(clock.time(), 0.9);
    host.now += 100ms;
    EXPECT_DOUBLE_EQ(clock.time(), 1.0);
}
