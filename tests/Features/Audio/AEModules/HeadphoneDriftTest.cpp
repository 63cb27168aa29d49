// The headphone ring between two device clocks that differ by ±0.1 %: over ten simulated
// minutes the ring's fill stays bounded, a faster producer's surplus (96 frames a second)
// is skipped as it gathers, at most once per 2-second window, and a slower producer shows
// as the expected number of silent cycles and nothing worse.
#include "ControllerHarness.h"

#include "platform/audio/OfflineAudioDevice.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>

namespace vantle::test {
namespace {

constexpr std::uint32_t cycleFrames = 256;
constexpr double simulatedSeconds = 600;

AudioBufferListStorage<8> listOf(const AudioIOCycle& cycle)
{
    AudioBufferListStorage<8> list;
    list.mNumberBuffers = std::min<std::uint32_t>(cycle.channelCount, 8);
    for (std::uint32_t c = 0; c < list.mNumberBuffers; ++c) {
        list.mBuffers[c].mNumberChannels = 1;
        list.mBuffers[c].mDataByteSize = cycle.frames * sizeof(float);
        list.mBuffers[c].mData = cycle.channels[c];
    }
    return list;
}

// The virtual microphone's IO thread: a source delivering at this clock, then the mix.
class ProgramDevice : public AudioIOCallback {
public:
    explicit ProgramDevice(ControllerHarness& harness) : harness_(harness), tone_(4096 * 2, 0.5f)
    {
        source_ = harness.addSource(QStringLiteral("tone"), true, true);
    }
    void process(const AudioIOCycle& cycle) override
    {
        VKBufferQueuePlayerModuleEnqueueSampleBuffer(source_.get(), tone_.data(), cycle.frames, 2, 48000);
        AudioBufferListStorage<8> list = listOf(cycle);
        AudioTimeStamp stamp;
        stamp.mHostTime = cycle.hostTime;
        stamp.mSampleTime = cycle.sampleTime;
        stamp.mFlags = AudioTimeStamp::hostTimeValid | AudioTimeStamp::sampleTimeValid;
        AEManagedValueCommit();
        AERendererRender(&harness_.controller.rendererA(), list.list(), cycle.frames, &stamp);
    }

private:
    ControllerHarness& harness_;
    std::vector<float> tone_;
    std::shared_ptr<VKBufferQueuePlayerModule> source_;
};

// The headphone device's IO thread: the pull, watched.
class HeadphoneDevice : public AudioIOCallback {
public:
    explicit HeadphoneDevice(VKAudioUnitBufferedOutput& output) : output_(output) {}
    void process(const AudioIOCycle& cycle) override
    {
        AudioBufferListStorage<8> list = listOf(cycle);
        output_.pull(list.list(), cycle.frames);
        const bool silent = std::all_of(cycle.channels[0], cycle.channels[0] + cycle.frames,
                                        [](float sample) { return sample == 0.0f; });
        if (silent) ++silentCycles;
        maximumFill = std::max(maximumFill, output_.availableFrames());
        ++cycles;
    }

    VKAudioUnitBufferedOutput& output_;
    std::uint64_t cycles = 0;
    std::uint64_t silentCycles = 0;
    std::uint32_t maximumFill = 0;
};

struct ClockCase {
    const char* name;
    double programClock;
    double headphoneClock;
};
void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }


class HeadphoneDrift : public testing::TestWithParam<ClockCase> {};

TEST_P(HeadphoneDrift, theRingStaysNearItsTargetFillOverTenMinutes)
{
    const ClockCase& clocks = GetParam();
    ControllerHarness harness;
    ProgramDevice program(harness);
    HeadphoneDevice headphones(harness.controller.headphoneOutput());
    OfflineAudioDevice programDevice(OfflineAudioDevice::Direction::output, 2, 48000, clocks.programClock);
    OfflineAudioDevice headphoneDevice(OfflineAudioDevice::Direction::output, 2, 48000, clocks.headphoneClock);
    programDevice.setCallback(&program);
    headphoneDevice.setCallback(&headphones);

    constexpr std::uint64_t step = 5'000'000;   // 5 ms of test clock, both devices in turn
    for (std::uint64_t elapsed = 0; elapsed < std::uint64_t(simulatedSeconds * 1e9); elapsed += step) {
        programDevice.advance(step, cycleFrames);
        headphoneDevice.advance(step, cycleFrames);
    }

    const double surplusPerSecond = 48000 * (clocks.programClock - clocks.headphoneClock);
    VKAudioUnitBufferedOutput& output = harness.controller.headphoneOutput();
    // The backlog never grows beyond a window's worth of surplus and two cycles.
    EXPECT_LT(headphones.maximumFill, 2 * cycleFrames + 2 * 2 * 96 + 64);
    if (surplusPerSecond > 0) {
        // The surplus is skipped as it gathers (96 frames a second), in at most one skip per
        // 2-second window: a window skips only what stayed spare all through it.
        const double windows = simulatedSeconds / (2.0 * clocks.headphoneClock);
        EXPECT_LE(double(output.skipCount()), windows + 1);
        EXPECT_GE(double(output.skipCount()), windows * 0.5);
        EXPECT_NEAR(double(output.skippedFrames()), surplusPerSecond * simulatedSeconds, 800);
        EXPECT_LE(headphones.silentCycles, 2u);   // at most the start-up
    } else {
        // A slower producer leaves the ring short now and then: one silent cycle for
        // every 256 frames it falls behind, give or take the skips of leftover surplus.
        const double deficitCycles = -surplusPerSecond * simulatedSeconds / cycleFrames;
        EXPECT_GT(double(headphones.silentCycles), deficitCycles * 0.8);
        EXPECT_LT(double(headphones.silentCycles), deficitCycles * 1.5);
        EXPECT_LT(double(output.skippedFrames()), -surplusPerSecond * simulatedSeconds * 0.6);
    }
}

INSTANTIATE_TEST_SUITE_P(Clocks, HeadphoneDrift,
                         testing::Values(ClockCase{"producerFaster", 1.001, 0.999},
                                         ClockCase{"producerSlower", 0.999, 1.001}),
                         [](const testing::TestParamInfo<ClockCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vantle::test
