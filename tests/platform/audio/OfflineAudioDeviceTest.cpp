// The offline device: deterministic cycles from a test clock, with clocks that drift.
#include "platform/audio/OfflineAudioDevice.h"

#include "tests/platform/audio/CycleRecorder.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::CycleRecorder;
using Direction = OfflineAudioDevice::Direction;

TEST(OfflineAudioDevice, StepsRunTheCallbackWithContinuousTimesAndTheSameSamplesEachRun)
{
    // Each run builds its own device and recorder, so clock and tone phase start afresh and
    // nothing carries over from the run before.
    auto run = [] {
        OfflineAudioDevice device(Direction::output, 2, 48000);
        CycleRecorder tone(1000);
        std::vector<float> heard;
        device.setCallback(&tone);
        // The tap copies the second channel; the recorder writes the same value to each channel of
        // a frame.
        device.setOutputTap([&](const AudioIOCycle& cycle) {
            heard.insert(heard.end(), cycle.channels[1], cycle.channels[1] + cycle.frames);
        });
        device.step(10, 256);
        EXPECT_EQ(tone.cycles.load(), 10u);
        EXPECT_EQ(tone.channels.load(), 2u);
        EXPECT_EQ(tone.discontinuities.load(), 0u);
        // Ten cycles of 256 frames. The host clock is compared from its start at 1,000,000,000 ns,
        // with the fraction of a nanosecond dropped.
        EXPECT_EQ(device.sampleTime(), 2560);
        // 2560 frames at 48 kHz are 53.333 ms of host time.
        EXPECT_EQ(device.hostTime() - 1'000'000'000u, 53'333'333u);
        return heard;
    };
    const auto first = run();
    EXPECT_EQ(first.size(), 2560u);
    // Compares the floats exactly, with no tolerance: a second run must repeat the first bit for
    // bit.
    EXPECT_EQ(first, run());
}

TEST(OfflineAudioDevice, InputDevicesHandTheirSourceToTheCallback)
{
    OfflineAudioDevice device(Direction::input, 1, 48000);
    // With no tone frequency the recorder listens, so peak holds what the source wrote.
    CycleRecorder listener;
    device.setCallback(&listener);
    device.setInputSource([](const AudioIOCycle& cycle) { std::fill(cycle.channels[0], cycle.channels[0] + cycle.frames, 0.75f); });
    device.step(3, 4096);
    EXPECT_EQ(listener.peak.load(), 0.75f);
    EXPECT_EQ(listener.frames.load(), 3u * 4096);
    // More than the device's largest cycle arrives as its largest cycle.
    device.step(1, 10000);
    EXPECT_EQ(listener.lastFrames.load(), 4096u);
}

TEST(OfflineAudioDevice, ClocksThatDifferByATenthOfAPercentDriftApartByThatMuch)
{
    struct Case {
        double clockRate;
        // Ten seconds at 48000 frames times the clock rate: 48000 * 10 * 1.001 = 480480.
        std::uint64_t expectedFrames;
    } cases[] = {{1.0, 480000}, {1.001, 480480}, {0.999, 479520}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clockRate);
        OfflineAudioDevice device(Direction::output, 2, 48000, c.clockRate);
        CycleRecorder callback;
        device.setCallback(&callback);
        // Ten seconds of the test clock in 10 ms steps, in cycles of 48 frames.
        std::uint64_t cycles = 0;
        // At rate 1.001 a 10 ms step is worth 480.48 frames, ten cycles and a bit. The remainder
        // has to carry over between calls: dropping it each time would end at 480000, 480 frames
        // short and far outside the tolerance below.
        for (int i = 0; i < 1000; ++i) cycles += device.advance(10'000'000, 48);
        // Only whole cycles are counted, so the total may be off by up to one cycle of 48 frames.
        EXPECT_NEAR(double(cycles * 48), double(c.expectedFrames), 48);
        EXPECT_EQ(callback.frames.load(), cycles * 48);
        // Within one cycle (1 ms) of the test clock.
        EXPECT_NEAR(double(device.hostTime() - 1'000'000'000u), 10e9, 1.01e6);
    }
}

TEST(OfflineAudioDevice, RunsOnAThreadOfItsOwnUntilStopped)
{
    OfflineAudioDevice device(Direction::output);
    CycleRecorder callback(440);
    device.setCallback(&callback);
    device.startThread(128);
    EXPECT_TRUE(device.isRunning());
    while (callback.cycles.load() < 100) std::this_thread::yield();
    device.stopThread();
    EXPECT_FALSE(device.isRunning());
    // Read after stopThread(), when the count no longer moves, so it can be compared exactly with
    // the device's own count and its sample time.
    const std::uint64_t cycles = callback.cycles.load();
    EXPECT_EQ(device.cycleCount(), cycles);
    EXPECT_EQ(callback.discontinuities.load(), 0u);
    EXPECT_EQ(device.sampleTime(), double(cycles * 128));
}

} // namespace
} // namespace vantle
