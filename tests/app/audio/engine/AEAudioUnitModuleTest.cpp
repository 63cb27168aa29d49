/*
 * Runs audio-unit modules offline and compares the rendered samples with values worked out from
 * the input. Each test makes a module on one renderer, called probe, and hands it to a harness
 * that renders with a renderer of its own; the module keeps its settings from one harness to the
 * next. In every cycle the harness pushes a computed signal on the buffer stack, lets the module
 * process it, notes the stack's depth and the top buffer's channels, and outputs the top. The
 * module has to outlive the harness that drives it.
 */
#include "app/audio/engine/AEAudioUnitModule.h"
#include "app/audio/engine/AEBufferStack.h"
#include "app/audio/engine/AEConverterUnit.h"
#include "app/audio/engine/AEDelayModule.h"
#include "app/audio/engine/AEDelayUnit.h"
#include "app/audio/engine/AELogStatus.h"
#include "app/audio/engine/AERenderCycle.h"
#include "tests/app/audio/engine/OfflineRender.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vantle {
namespace {

using test::OfflineRender;

// What the graph feeds the module: a buffer of `channels` channels holding `signal(frame, channel)`.
struct Feed {
    int channels = 2;
    // The frame number counts from the harness's first cycle, not from the start of the current
    // one, so a signal is a plain function of time.
    std::function<float(std::uint64_t frame, std::uint32_t channel)> signal;
};

// Runs: push the fed buffer, the module, then records what the stack holds and outputs the top.
class ModuleHarness {
public:
    ModuleHarness(AEModule* module, Feed feed, double rate = 48000) : render(rate, 2), feed_(std::move(feed))
    {
        // The block keeps this and the bare module pointer, so the harness must stay where it was
        // built and the module must live as long as it renders.
        render.setBlock([this, module](const AERenderCycle* cycle) {
            const AudioBufferList* in = AEBufferStackPushWithChannels(cycle->stack, 1, feed_.channels);
            for (std::uint32_t c = 0; c < in->mNumberBuffers; ++c)
                for (std::uint32_t n = 0; n < cycle->frames; ++n)
                    static_cast<float*>(in->mBuffers[c].mData)[n] = feed_.signal(frame_ + n, c);
            // Advanced only after the whole buffer is filled, so that all channels see the same
            // frame numbers and the next cycle carries on where this one ended.
            frame_ += cycle->frames;
            AEModuleRunProcess(module, cycle);
            stackCount = AEBufferStackGetCount(cycle->stack);
            topChannels = AEBufferStackGetBuffer(cycle->stack, 0)->mNumberBuffers;
            AERenderCycleOutput(cycle, 1);
        });
    }
    OfflineRender render;
    int stackCount = 0;
    std::uint32_t topChannels = 0;

private:
    Feed feed_;
    std::uint64_t frame_ = 0;
};

Feed impulseAt(std::uint64_t at, int channels = 2)
{
    // The position is captured by value because the function is called long after impulseAt has
    // returned.
    return {channels, [at](std::uint64_t n, std::uint32_t) { return n == at ? 1.0f : 0.0f; }};
}
Feed sineFeed(int channels = 2)
{
    // Channel c runs c radians ahead, so swapped or mixed channels give different samples and
    // cannot pass unnoticed.
    return {channels, [](std::uint64_t n, std::uint32_t c) { return float(std::sin(0.01 * double(n) + c)); }};
}

std::unique_ptr<AEDelayModule> pureDelay(AERenderer* renderer, double seconds)
{
    auto delay = AEDelayModule::create(renderer);
    EXPECT_TRUE(delay);
    // Fully wet with no feedback leaves a single delayed copy of the input and nothing of the
    // input itself.
    delay->setWetDryMix(100);
    delay->setFeedback(0);
    delay->setDelayTime(seconds);
    return delay;
}

TEST(AEAudioUnitModuleTest, APureDelayIsSampleExact)
{
    // The longest case, 96000 frames, is 2 s at 48 kHz, the most the delay line holds.
    for (const std::uint32_t frames : {0u, 1u, 480u, 72000u, 96000u}) {
        SCOPED_TRACE(frames);
        OfflineRender probe;  // the module's renderer
        auto delay = pureDelay(&probe.renderer, frames / 48000.0);
        ModuleHarness h(delay.get(), impulseAt(100));
        // Dividing rounds down and loses at most 511 frames, which still leaves at least 689 after
        // the delay, enough for the impulse at 100. For 96000 frames, 97200 / 512 gives 189 cycles
        // or 96768 frames, past the echo at 96100.
        h.render.cycles(int((frames + 1200) / 512), 512);
        for (std::uint32_t c = 0; c < 2; ++c)
            for (std::size_t n = 0; n < h.render.frames(); ++n)
                ASSERT_EQ(h.render.channel(c)[n], n == 100 + frames ? 1.0f : 0.0f) << c << " " << n;
    }
}

TEST(AEAudioUnitModuleTest, DelayParametersMixFeedBackAndClamp)
{
    OfflineRender probe;
    auto delay = AEDelayModule::create(&probe.renderer);
    ASSERT_TRUE(delay);
    EXPECT_DOUBLE_EQ(delay->wetDryMix(), 50);
    EXPECT_DOUBLE_EQ(delay->delayTime(), 1);
    EXPECT_DOUBLE_EQ(delay->feedback(), 50);
    EXPECT_DOUBLE_EQ(delay->lopassCutoff(), 15000);
    delay->setDelayTime(5);
    EXPECT_DOUBLE_EQ(delay->delayTime(), 2);  // the line holds 2 s
    // 0.01 s is 480 frames, so an impulse at 10 repeats at 490, 970 and 1450, all within the 2048
    // frames rendered below.
    delay->setDelayTime(0.01);
    delay->setLopassCutoff(24000);  // at half the rate: no filtering of the repeats
    ModuleHarness h(delay.get(), impulseAt(10));
    h.render.cycles(4, 512);
    const auto& out = h.render.channel(0);
    EXPECT_FLOAT_EQ(out[10], 0.5f);         // dry half
    EXPECT_FLOAT_EQ(out[490], 0.5f);        // first repeat, wet half
    // The second repeat has been through the feedback once: 0.5 of feedback times the wet half of
    // 0.5 gives 0.25, and the next one halves again.
    EXPECT_FLOAT_EQ(out[970], 0.25f);       // fed back at 50 %
    EXPECT_FLOAT_EQ(out[1450], 0.125f);
    EXPECT_EQ(out[491], 0.0f);

    // A darker feedback path softens the repeats but not the first echo.
    delay->setLopassCutoff(500);
    ModuleHarness dark(delay.get(), impulseAt(10));
    dark.render.cycles(4, 512);
    EXPECT_FLOAT_EQ(dark.render.channel(0)[490], 0.5f);
    // Without filtering this sample would be 0.25; the low cutoff spreads the impulse over its
    // neighbours and lowers the peak.
    EXPECT_LT(dark.render.channel(0)[970], 0.1f);
    EXPECT_EQ(delay->getParameterValueForId(99), 0.0);  // unknown parameter
}

TEST(AEAudioUnitModuleTest, WetDryDecidesWhatTheStackHolds)
{
    OfflineRender probe;
    auto delay = pureDelay(&probe.renderer, 1.0 / 48000);  // one frame late
    auto signal = sineFeed();
    struct Case {
        double wetDry;
    } cases[] = {{0.0}, {0.25}, {1.0}};
    // setWetDry takes a fraction from 0 to 1, unlike setWetDryMix, which takes percent. At 0.25 a
    // sample should be a quarter of the previous frame plus three quarters of the current one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wetDry);
        delay->setWetDry(c.wetDry);
        ModuleHarness h(delay.get(), signal);
        h.render.cycles(2, 256);
        // One buffer was fed and one remains, whatever the mix: the result takes the place of the
        // input.
        EXPECT_EQ(h.stackCount, 1);
        for (std::uint32_t ch = 0; ch < 2; ++ch)
            for (std::uint64_t n = 300; n < 512; n += 17) {
                const float dry = signal.signal(n, ch), wet = signal.signal(n - 1, ch);
                ASSERT_NEAR(h.render.channel(ch)[n], c.wetDry * wet + (1 - c.wetDry) * dry, 1e-6) << ch << " " << n;
            }
    }
}

TEST(AEAudioUnitModuleTest, AFullyDryCycleResetsTheUnitOnce)
{
    OfflineRender probe;
    auto delay = pureDelay(&probe.renderer, 600 / 48000.0);
    // The delay is fully wet here, so the impulse at frame 10 is not heard directly and any
    // nonzero output must be an echo.
    ModuleHarness h(delay.get(), impulseAt(10));
    h.render.cycle(512);  // the impulse is in the line, due at 610
    delay->setWetDry(0);
    h.render.cycle(64);  // dry: passes untouched and clears the line
    delay->setWetDry(1);
    // These cycles cover frames 576 to 1599, which include 610, where a line that had not been
    // cleared would give the impulse back.
    h.render.cycles(2, 512);
    // Without the reset the echo would sound at frame 610.
    for (std::size_t n = 0; n < h.render.frames(); ++n) ASSERT_EQ(h.render.channel(0)[n], 0.0f) << n;
}

TEST(AEAudioUnitModuleTest, ChannelsAreMatchedToTheUnit)
{
    // A stereo unit fed a mono buffer processes a stereo buffer carrying the mono signal twice.
    OfflineRender probe;
    // With no delay the output equals the input frame by frame, so only the channel handling is
    // under test.
    auto delay = pureDelay(&probe.renderer, 0);
    ModuleHarness mono(delay.get(), sineFeed(1));
    mono.render.cycle(256);
    EXPECT_EQ(mono.topChannels, 2u);
    for (std::uint64_t n = 0; n < 256; n += 31) {
        EXPECT_FLOAT_EQ(mono.render.channel(0)[n], sineFeed(1).signal(n, 0));
        EXPECT_FLOAT_EQ(mono.render.channel(1)[n], sineFeed(1).signal(n, 0));
    }
}

// A mono unit: the base class with one channel.
class MonoDelayModule : public AEAudioUnitModule {
public:
    // The constructor is private, so a module is only obtained here, already started, or as null
    // when starting fails. Starting after construction matters: a virtual call then reaches this
    // class's numberOfChannels, which it would not from the base constructor.
    static std::unique_ptr<MonoDelayModule> create(AERenderer* renderer)
    {
        std::unique_ptr<MonoDelayModule> module(new MonoDelayModule(renderer));
        return module->start(nullptr) ? std::move(module) : nullptr;
    }

protected:
    std::uint32_t numberOfChannels() const override { return 1; }

private:
    explicit MonoDelayModule(AERenderer* renderer) : AEAudioUnitModule(renderer, AEDelayUnit::description()) {}
};

TEST(AEAudioUnitModuleTest, AMonoUnitFedStereoKeepsOnlyTheFirstChannel)
{
    OfflineRender probe;
    auto mono = MonoDelayModule::create(&probe.renderer);
    ASSERT_TRUE(mono);
    // The value comes first and the parameter's id second.
    mono->setParameterValue(0, AEDelayUnit::delayTime);
    mono->setParameterValue(100, AEDelayUnit::wetDryMix);
    ModuleHarness h(mono.get(), sineFeed(2));
    h.render.cycle(256);
    // The buffer is narrowed to the unit's single channel. The second channel is dropped, not
    // mixed in: it is one radian ahead and would alter the sums below.
    EXPECT_EQ(h.topChannels, 1u);
    for (std::uint64_t n = 0; n < 256; n += 31) EXPECT_FLOAT_EQ(h.render.channel(0)[n], sineFeed(2).signal(n, 0));
}

TEST(AEAudioUnitModuleTest, AConverterPullsItsSubrendererOrGivesSilence)
{
    OfflineRender probe;
    auto converter = AEAudioUnitModule::create(&probe.renderer, AEConverterUnit::description());
    ASSERT_TRUE(converter);
    // The fed buffer is silent, so any sound in the output can only have come from the converter's
    // subrenderer.
    ModuleHarness h(converter.get(), {2, [](std::uint64_t, std::uint32_t) { return 0.0f; }});
    h.render.cycle(256);
    EXPECT_EQ(h.stackCount, 2);  // its own buffer above the fed one
    for (float s : h.render.channel(0)) ASSERT_EQ(s, 0.0f);

    auto sub = std::make_shared<AERenderer>();
    sub->setBlock([](const AERenderCycle* cycle) {
        for (std::uint32_t c = 0; c < cycle->output->mNumberBuffers; ++c)
            for (std::uint32_t n = 0; n < cycle->frames; ++n) static_cast<float*>(cycle->output->mBuffers[c].mData)[n] = 0.25f;
    });
    converter->setSubrenderer(sub);
    // The subrenderer was given no rate of its own; attaching it passes on the rate of the
    // module's renderer.
    EXPECT_EQ(sub->sampleRate(), probe.renderer.sampleRate());
    h.render.cycle(256);
    // The recorded output runs on across cycles: the first 256 frames belong to the silent cycle,
    // so this is frame 100 of the second.
    EXPECT_EQ(h.render.channel(1)[256 + 100], 0.25f);
}

TEST(AEAudioUnitModuleTest, UnknownUnitsCannotBeHosted)
{
    OfflineRender probe;
    AELogStatusResetRateLimitForTesting();
    // The text has the right form for a description, so it is the lookup of the unit that fails,
    // and create returns null.
    EXPECT_FALSE(AEAudioUnitModule::create(&probe.renderer, AEComponentDescriptionFromString("xxxx:aufx:nope")));
}

TEST(AEAudioUnitModuleTest, ARateChangeRebuildsTheUnitWithItsSettings)
{
    OfflineRender probe;
    auto delay = pureDelay(&probe.renderer, 0.01);
    // The delay is kept in seconds, not frames: 0.01 s is 480 frames at 48 kHz but 441 at 44.1
    // kHz, where the echo of the impulse at 0 is expected below.
    probe.renderer.setSampleRate(44100);
    EXPECT_DOUBLE_EQ(delay->delayTime(), 0.01);
    ModuleHarness h(delay.get(), impulseAt(0), 44100);
    h.render.cycles(2, 512);
    EXPECT_EQ(h.render.channel(0)[441], 1.0f);
}

TEST(AEAudioUnitModuleTest, ProcessingNeitherAllocatesNorLocks)
{
    OfflineRender probe;
    auto delay = AEDelayModule::create(&probe.renderer);
    delay->setWetDry(0.5);
    // A mono feed with a half-wet mix makes each cycle both widen the buffer to stereo and blend
    // dry with wet. The harness is built before the trap, so its own allocations do not count.
    ModuleHarness h(delay.get(), sineFeed(1));
    test::RealTimeTrap trap;
    for (int i = 0; i < 50; ++i) h.render.cycle(512, &trap);
    EXPECT_EQ(trap.violations(), 0) << trap.firstViolation();
}

} // namespace
} // namespace vantle
