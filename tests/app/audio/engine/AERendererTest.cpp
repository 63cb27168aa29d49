// The pull renderer: silence without a block, the cycle record its block receives, sample
// time and host times, replacing the stack with the channel count, and change signals.
#include "app/audio/engine/AEBufferStack.h"
#include "app/audio/engine/AEHostTime.h"
#include "app/audio/engine/AERenderer.h"

#include "tests/app/audio/engine/EngineTestBuffers.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vantle;
using vantle::test::TestBufferList;

namespace {

// Supplies a valid host time and rate scalar but leaves the sample time unflagged, so a valid
// sample time seen inside a block must have been filled in by the renderer.
AudioTimeStamp deviceTime(std::uint64_t hostTime)
{
    AudioTimeStamp timestamp = AETimeStampFromHostTicks(hostTime);
    timestamp.mRateScalar = 1.0;
    timestamp.mFlags |= AudioTimeStamp::rateScalarValid;
    return timestamp;
}

} // namespace

TEST(AERenderer, WithoutABlockStaysSilentAndKeepsItsSampleTime)
{
    AERenderer renderer;
    renderer.setSampleRate(48000);
    // Both lists start with non-zero samples, so the zeros expected below prove that the render
    // wrote them.
    TestBufferList output(2, 256, 0.75f);
    TestBufferList extra(1, 256, 0.5f);
    const AERenderCycleOutputEntry outputs[] = {{0, extra.list()}};
    const AudioTimeStamp timestamp = deviceTime(1'000'000'000);
    AERendererRenderToOutputs(&renderer, output.list(), 1, outputs, 256, &timestamp);
    EXPECT_EQ(output.channel(0), std::vector<float>(256, 0.0f));
    EXPECT_EQ(output.channel(1), std::vector<float>(256, 0.0f));
    EXPECT_EQ(extra.channel(0), std::vector<float>(256, 0.0f));
    // 256 frames were rendered, yet the count stays at 0: it moves only for cycles that ran a
    // block. The host times below are updated all the same.
    EXPECT_EQ(AERendererSampleTime(&renderer), 0u);
    EXPECT_EQ(AERendererLastCycleHostTime(&renderer), 1'000'000'000u);
    // 256 frames at 48 kHz last 5,333,333.3 ns, which rounds to 5,333,333 ticks, so the next cycle
    // is expected at 1,005,333,333.
    EXPECT_EQ(AERendererNextCycleHostTime(&renderer), 1'000'000'000u + AEHostTicksFromSeconds(256.0 / 48000));
}

TEST(AERenderer, BlockReceivesTheCycleAndTheSampleTimeAdvances)
{
    AERenderer renderer;
    renderer.setSampleRate(48000);
    renderer.setFlags(7);
    std::vector<AERenderCycle> cycles;
    std::vector<AudioTimeStamp> stamps;
    std::vector<std::uint32_t> stackFrames;
    // Checks run after rendering, so the block saves what it sees. The time stamp is copied
    // separately because the copied cycle holds just a pointer to it.
    renderer.setBlock([&](const AERenderCycle* cycle) {
        cycles.push_back(*cycle);
        stamps.push_back(*cycle->timestamp);
        stackFrames.push_back(AEBufferStackCurrentFrameCount(cycle->stack));
        const AudioBufferList* tone = AEBufferStackPushWithChannels(cycle->stack, 1, 1);
        std::fill_n(static_cast<float*>(tone->mBuffers[0].mData), cycle->frames, 0.25f);
        AERenderCycleOutput(cycle, 1);
    });
    EXPECT_TRUE(bool(renderer.block()));

    // The fill of 9 shows that the output is silenced before the block adds to it: mixing 0.25
    // onto stale samples would give 9.25.
    TestBufferList output(2, 512, 9.0f);
    // Both cycles carry the same host time, so the sample time can advance only by the frames
    // rendered: 0 for the first cycle, 512 for the second, 512 + 128 = 640 afterwards.
    for (std::uint32_t frames : {512u, 128u}) {
        const AudioTimeStamp timestamp = deviceTime(5000);
        AERendererRender(&renderer, output.list(), frames, &timestamp);
    }
    ASSERT_EQ(cycles.size(), 2u);
    EXPECT_EQ(cycles[1].frames, 128u);
    EXPECT_EQ(cycles[1].sampleRate, 48000.0);
    EXPECT_EQ(cycles[1].flags, 7);
    EXPECT_EQ(cycles[1].output, output.list());
    EXPECT_EQ(cycles[1].outputCount, 0);
    EXPECT_EQ(stamps[0].mSampleTime, 0.0);
    EXPECT_EQ(stamps[1].mSampleTime, 512.0);
    EXPECT_EQ(stamps[1].mHostTime, 5000u);
    // The renderer adds the sample-time flag to the device's own flags; the rate scalar flag set
    // in deviceTime survives.
    EXPECT_EQ(stamps[1].mFlags, std::uint32_t(AudioTimeStamp::sampleTimeValid | AudioTimeStamp::hostTimeValid
                                              | AudioTimeStamp::rateScalarValid));
    EXPECT_EQ(stackFrames, (std::vector<std::uint32_t>{512, 128}));
    EXPECT_EQ(AERendererSampleTime(&renderer), 640u);
    // The mono tone reached both channels of the silenced output; beyond the cycle's frames
    // the output is left as the last, longer cycle wrote it.
    EXPECT_EQ(output.at(0, 127), 0.25f);
    EXPECT_EQ(output.at(1, 127), 0.25f);
    EXPECT_EQ(output.at(1, 128), 0.25f);
}

TEST(AERenderer, OutputToChannelsClampsTheChannelSet)
{
    AERenderer renderer;
    renderer.setBlock([](const AERenderCycle* cycle) {
        const AudioBufferList* tone = AEBufferStackPushWithChannels(cycle->stack, 1, 1);
        std::fill_n(static_cast<float*>(tone->mBuffers[0].mData), cycle->frames, 1.0f);
        // The set runs past the four buffers of the output, so its last channel is cut from 9 to
        // 3. The renderer still has its default of two output channels, so the limit comes from
        // the list being rendered, not from that property.
        AERenderCycleOutputToChannels(cycle, 1, AEChannelSet{2, 9});
    });
    TestBufferList output(4, 32);
    const AudioTimeStamp timestamp = deviceTime(1);
    AERendererRender(&renderer, output.list(), 32, &timestamp);
    EXPECT_EQ(output.at(0, 0), 0.0f);
    EXPECT_EQ(output.at(1, 0), 0.0f);
    EXPECT_EQ(output.at(2, 0), 1.0f);  // channels 2…3: a stereo target for the mono tone
    EXPECT_EQ(output.at(3, 0), 1.0f);
}

TEST(AERenderer, RemovingTheBlockSilencesTheNextCycle)
{
    AERenderer renderer;
    int calls = 0;
    renderer.setBlock([&](const AERenderCycle*) { ++calls; });
    TestBufferList output(2, 16);
    const AudioTimeStamp timestamp = deviceTime(1);
    AERendererRender(&renderer, output.list(), 16, &timestamp);
    // An empty function removes the block. The second render then leaves `calls` at 1 and the
    // sample time at 16, neither advancing it to 32 nor resetting it.
    renderer.setBlock({});
    AERendererRender(&renderer, output.list(), 16, &timestamp);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(AERendererSampleTime(&renderer), 16u);
}

TEST(AERenderer, ChannelCountReplacesTheStackAndAnnouncesItself)
{
    AERenderer renderer;
    EXPECT_EQ(renderer.numberOfOutputChannels(), 2);
    EXPECT_EQ(renderer.sampleRate(), 44100.0);
    auto* before = static_cast<AEBufferStack*>(renderer.stackValue()->pointerValue());
    QSignalSpy willChange(&renderer, &AERenderer::numberOfOutputChannelsWillChange);
    QSignalSpy didChange(&renderer, &AERenderer::numberOfOutputChannelsDidChange);
    // Setting the value already in place must do nothing; otherwise listeners would hear of a
    // change that never took place.
    renderer.setNumberOfOutputChannels(2);
    EXPECT_EQ(willChange.count(), 0);
    renderer.setNumberOfOutputChannels(8);
    // An assertion rather than an expectation, because the next line indexes the first recorded
    // signal, whose argument is the new count.
    ASSERT_EQ(willChange.count(), 1);
    EXPECT_EQ(willChange.at(0).at(0).toInt(), 8);
    EXPECT_EQ(didChange.count(), 1);
    auto* after = static_cast<AEBufferStack*>(renderer.stackValue()->pointerValue());
    // The old stack still waits on the release list here, so the two addresses belong to live
    // objects and must differ. After the poll below, `before` must not be dereferenced.
    EXPECT_NE(after, before);
    // 8 × 4 + 64 = 96 sample buffers: three buffers of 32 channels fit.
    EXPECT_NE(AEBufferStackPushWithChannels(after, 3, 32), nullptr);
    AEBufferStackClear(after);
    // Replacing the stack queues the old one instead of freeing it at once, since a render may
    // still be using it.
    EXPECT_EQ(renderer.stackValue()->pendingReleaseCount(), 1);
    renderer.stackValue()->pollReleaseList();  // nothing renders: the old stack goes now
    EXPECT_EQ(renderer.stackValue()->pendingReleaseCount(), 0);
}

TEST(AERenderer, SampleRateAnnouncesOnlyRealChanges)
{
    AERenderer renderer;
    QSignalSpy willChange(&renderer, &AERenderer::sampleRateWillChange);
    QSignalSpy didChange(&renderer, &AERenderer::sampleRateDidChange);
    // 44100 is the rate a new renderer starts with, so this call changes nothing and stays quiet.
    renderer.setSampleRate(44100.0);
    EXPECT_EQ(didChange.count(), 0);
    renderer.setSampleRate(48000.0);
    ASSERT_EQ(willChange.count(), 1);
    EXPECT_EQ(willChange.at(0).at(0).toDouble(), 48000.0);
    EXPECT_EQ(didChange.count(), 1);
}
