// The controller's two mixes, driven cycle by cycle: which channels reach the virtual
// microphone and which the headphones, at what gain, how often each is pulled, and what
// the mutes do.
#include "ControllerHarness.h"

#include "Features/Audio/AEModules/VKAudioMeteringModule.h"
#include "Features/Audio/AEModules/VKSoundEffectResource.h"
#include "app/audio/engine/AEAudioUnitOutput.h"
#include "app/audio/engine/AEIOAudioUnit.h"
#include "app/audio/engine/LUFSMeter.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <functional>

namespace vantle::test {
namespace {

// One cycle, the block size of these tests. At 48 kHz, 256 frames last about 5.3 ms, so the 100
// cycles run further down come to roughly 0.53 s.
constexpr std::uint32_t cycleFrames = 256;

// The cases below fill this by position, so the order of the two flags matters: headphones first,
// then virtual microphone. Swapping them would still compile and would silently turn every
// expected sum around.
struct Source {
    const char* id;
    bool headphones;
    bool virtualMic;
    float level;
    // The fader gain. A source adds level times volume to a mix, so a level of 0.02 at volume 0.5
    // counts as 0.01.
    float volume = 1.0f;
};

// The two expected levels are sums of level times volume over the sources sent to that mix. In the
// mixed-groups case the program gets 0.01 + 0.04 = 0.05 and the headphones get 0.01 + 0.02 * 0.5 =
// 0.02.
struct RoutingCase {
    const char* name;
    std::vector<Source> sources;
    float virtualMic;   // the program mix's level
    float headphones;   // the monitoring mix's level
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// message instead of the struct's raw bytes. It has to stay in the same namespace as the struct.
void PrintTo(const RoutingCase& c, std::ostream* os) { *os << c.name; }


class ControllerRouting : public testing::TestWithParam<RoutingCase> {};

// Levels are chosen so that a wrong route shows in the sum: with 0.01, 0.02 and 0.04, every subset
// of the three sources adds up to a different value.
TEST_P(ControllerRouting, eachMixCarriesItsChannelsOnceAtTheirFaderGain)
{
    const RoutingCase& routing = GetParam();
    ControllerHarness harness;
    // Runs parallel to routing.sources: the loops below pair a module with its source by index, so
    // both must keep the same order.
    std::vector<std::shared_ptr<VKBufferQueuePlayerModule>> modules;
    for (const Source& source : routing.sources)
        modules.push_back(harness.addSource(QString::fromLatin1(source.id), source.headphones, source.virtualMic,
                                            source.volume));

    // Several cycles rather than one, so that audio left over from an earlier cycle, or a gain
    // that drifts, would show up in a later one.
    for (int cycle = 0; cycle < 4; ++cycle) {
        for (std::size_t i = 0; i < modules.size(); ++i)
            ASSERT_TRUE(ControllerHarness::feed(*modules[i], routing.sources[i].level, cycleFrames));
        // The program has to be rendered before the headphones are pulled, because rendering it is
        // what fills the headphone output. Pulled first, the monitor block would find nothing from
        // this cycle.
        StereoBlock program = harness.renderProgram(cycleFrames);
        StereoBlock monitor = harness.pullHeadphones(cycleFrames);
        for (std::uint32_t c = 0; c < 2; ++c) {
            EXPECT_NEAR(program.last(c), routing.virtualMic, 1e-6) << "cycle " << cycle << " channel " << c;
            EXPECT_NEAR(monitor.last(c), routing.headphones, 1e-6) << "cycle " << cycle << " channel " << c;
        }
        // A routed channel is pulled exactly once per cycle; an unrouted one not at all.
        for (std::size_t i = 0; i < modules.size(); ++i) {
            // Either destination counts as routed. A channel sent to both still gets just one
            // block per cycle, so a second pull for the other mix would find it empty.
            const bool routed = routing.sources[i].headphones || routing.sources[i].virtualMic;
            // An unrouted channel piles up what it is fed: after the third cycle (cycle == 2) it
            // holds 3 * 256 = 768 frames.
            EXPECT_EQ(modules[i]->availableFrames(), routed ? 0u : (cycle + 1) * cycleFrames)
                << routing.sources[i].id;
        }
    }
}

// The lambda at the end turns a case's name into the suffix of its test name, so names must be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControllerRouting,
    testing::Values(
        RoutingCase{"virtualMicOnly", {{"a", false, true, 0.5f, 0.5f}}, 0.25f, 0.0f},
        RoutingCase{"headphoneOnlyAndTwoVirtualMicOnly",
                    {{"hp", true, false, 0.01f}, {"mic1", false, true, 0.02f}, {"mic2", false, true, 0.04f}},
                    0.06f, 0.01f},
        RoutingCase{"bothDestinations", {{"both", true, true, 0.03f}}, 0.03f, 0.03f},
        RoutingCase{"mixedGroupsKeepTheirOrderAndGains",
                    {{"both", true, true, 0.01f}, {"hp", true, false, 0.02f, 0.5f}, {"mic", false, true, 0.04f}},
                    0.05f, 0.02f},
        RoutingCase{"unroutedIsNotProcessed", {{"idle", false, false, 0.7f}, {"mic", false, true, 0.1f}}, 0.1f,
                    0.0f}),
    [](const testing::TestParamInfo<RoutingCase>& info) { return std::string(info.param.name); });

// Muting the headphones keeps the mix running and replaces the monitor with zeros, unlike muting
// the output, which stops the mixing itself.
TEST(ControllerMutes, mutedHeadphonesHearSilenceWhileTheProgramGoesOnAndTheirMeterIsReset)
{
    ControllerHarness harness;
    auto both = harness.addSource(QStringLiteral("both"), true, true);
    // A reference, so the readings before and after the mute come from the same meter and the
    // reset can be seen.
    auto& meter = harness.controller.headphonesLUFSMeter().lufsMeter();

    // Half a second of a loud tone measures on the headphone meter.
    for (int cycle = 0; cycle < 100; ++cycle) {
        // A tone is needed here because loudness weighting filters out a steady level. Momentary
        // loudness covers 400 ms, which the 0.53 s fed by this loop fills completely.
        harness.feedTone(*both, 0.5f, cycleFrames);
        harness.renderProgram(cycleFrames);
        harness.pullHeadphones(cycleFrames);
    }
    EXPECT_GT(meter.momentary(), -30.0f);

    harness.controller.setHeadphonesMuted(true);
    EXPECT_TRUE(harness.controller.headphonesMuted());
    // Read before another cycle runs, so it still describes the program as it was before the mute.
    // The 20 muted cycles last about 107 ms, roughly a quarter of the 400 ms window.
    const float programBefore = harness.controller.virtualMicLUFSMeter().lufsMeter().momentary();
    for (int cycle = 0; cycle < 20; ++cycle) {
        harness.feedTone(*both, 0.5f, cycleFrames);
        StereoBlock program = harness.renderProgram(cycleFrames);
        StereoBlock monitor = harness.pullHeadphones(cycleFrames);
        // Two positions are added together because a tone passes through zero, and a single sample
        // could be near zero even while the program plays.
        EXPECT_GT(std::fabs(program.at(0, 6)) + std::fabs(program.at(0, 18)), 0.1f);
        // Silence keeps the headphone ring's pace: the pull finds a full cycle of zeros.
        for (float sample : monitor.samples) ASSERT_EQ(sample, 0.0f);
        EXPECT_EQ(harness.controller.headphoneOutput().availableFrames(), 0u);
    }
    EXPECT_EQ(meter.momentary(), VKLoudnessMeter::silence);   // reset, and no longer fed
    EXPECT_NEAR(harness.controller.virtualMicLUFSMeter().lufsMeter().momentary(), programBefore, 1.0f);
}

// With the output muted the channels are not pulled at all, so their audio has to survive the mute
// and be heard afterwards.
TEST(ControllerMutes, mutedOutputSilencesTheVirtualMicAndStarvesTheHeadphones)
{
    ControllerHarness harness;
    auto both = harness.addSource(QStringLiteral("both"), true, true);
    harness.controller.setOutputMuted(true);
    ControllerHarness::feed(*both, 0.5f, cycleFrames);
    StereoBlock program = harness.renderProgram(cycleFrames);
    for (float sample : program.samples) ASSERT_EQ(sample, 0.0f);
    // Checked before the pull: the muted cycle wrote nothing for the headphones, not even zeros.
    // The pull that follows therefore runs short and must still hand back silence.
    EXPECT_EQ(harness.controller.headphoneOutput().availableFrames(), 0u);
    StereoBlock monitor = harness.pullHeadphones(cycleFrames);
    for (float sample : monitor.samples) ASSERT_EQ(sample, 0.0f);
    // Nothing was mixed, so the channel's audio is still waiting.
    EXPECT_EQ(both->availableFrames(), cycleFrames);

    harness.controller.setOutputMuted(false);
    // Nothing is fed between unmuting and this cycle, so the 0.5 heard here can only be the block
    // that waited through the mute.
    program = harness.renderProgram(cycleFrames);
    EXPECT_NEAR(program.last(0), 0.5f, 1e-6);
}

TEST(ControllerChannels, aSecondStreamWithTheSameIdentifierIsTheFirst)
{
    ControllerHarness harness;
    auto first = harness.controller.addBufferStreamWithIdentifier(QStringLiteral("window"), 48000, 2);
    // Asks for another format on purpose. The identifier alone decides, so the existing module
    // comes back and keeps its 48000 Hz rather than taking on 44100 Hz mono.
    auto second = harness.controller.addBufferStreamWithIdentifier(QStringLiteral("window"), 44100, 1);
    EXPECT_EQ(first, second);
    EXPECT_EQ(harness.controller.channelModules().size(), 1u);
    EXPECT_EQ(first->sourceSampleRate(), 48000);
}

TEST(ControllerChannels, aRemovedChannelIsSkippedAtOnceAndFreedAfterTheNextCycle)
{
    ControllerHarness harness;
    auto mic = harness.addSource(QStringLiteral("mic"), false, true);
    // Watches the module without keeping it alive, which lets the end of the test see when the
    // last owner has let go.
    std::weak_ptr<VKBufferQueuePlayerModule> weak = mic;
    ControllerHarness::feed(*mic, 0.25f, cycleFrames);
    EXPECT_NEAR(harness.renderProgram(cycleFrames).last(0), 0.25f, 1e-6);

    harness.controller.removeBufferStreamWithIdentifier(QStringLiteral("mic"));
    EXPECT_TRUE(mic->removed());
    EXPECT_TRUE(harness.controller.channelModules().empty());
    // The removed module is given fresh audio, so the zero in the next cycle proves that it was
    // skipped and not merely that it had run dry.
    ControllerHarness::feed(*mic, 0.25f, cycleFrames);
    EXPECT_EQ(harness.renderProgram(cycleFrames).last(0), 0.0f);
    // The test's own reference must go first; while it is held, the weak pointer could never
    // expire, however many cycles pass.
    mic.reset();
    // Once a cycle has passed the swap, the main thread lets the module go.
    runUntil([&] { harness.renderProgram(cycleFrames); }, [&] { return weak.expired(); });
    EXPECT_TRUE(weak.expired());
}

// The virtual microphone cycles (and the mix with it) only while something needs the mix;
// an application recording it wakes it on its own.
TEST(ControllerRest, theVirtualMicRestsOnlyWhileNothingNeedsTheMix)
{
    ControllerHarness harness;
    const AEIOAudioUnit& unit = *harness.controller.virtualMicOutput().ioUnit();
    EXPECT_FALSE(unit.publishedAlwaysProcess()) << "an empty mix";

    // The callbacks capture the harness by reference, so a Need must not outlive it.
    struct Need {
        const char* what;
        std::function<void()> start, end;
    };
    // Every end must undo its start completely. A need left standing would keep the unit awake and
    // make the next entry's start check pass without proving anything.
    const Need needs[] = {
        {"a meter on screen", [&] { harness.controller.setMixInUse(true); }, [&] { harness.controller.setMixInUse(false); }},
        {"the sound effect", [&] { harness.controller.setMagicWandVolume(0.5f); },
         [&] { harness.controller.setMagicWandVolume(0.0f); }},
        {"a channel", [&] { harness.addSource(QStringLiteral("mic"), false, true); },
         [&] { harness.controller.removeBufferStreamWithIdentifier(QStringLiteral("mic")); }},
    };
    for (const Need& need : needs) {
        need.start();
        EXPECT_TRUE(unit.publishedAlwaysProcess()) << need.what;
        need.end();
        EXPECT_FALSE(unit.publishedAlwaysProcess()) << "after " << need.what;
    }

    // Two needs at once: the mix runs until both have gone.
    harness.controller.setMixInUse(true);
    // The channel joins before the meter's need is dropped, so there is no moment without a need
    // and the unit must stay awake throughout.
    harness.addSource(QStringLiteral("mic"), false, true);
    harness.controller.setMixInUse(false);
    EXPECT_TRUE(unit.publishedAlwaysProcess());
    harness.controller.removeBufferStreamWithIdentifier(QStringLiteral("mic"));
    EXPECT_FALSE(unit.publishedAlwaysProcess());
}

TEST(ControllerChannels, theMovieChannelIsReplacedWithTheSourcesFormat)
{
    ControllerHarness harness;
    // At 44100 Hz the source differs from the 48000 Hz used for the other channels here, which is
    // why the module is expected to carry a converter.
    VantleAudioController::MovieSource movie{QStringLiteral("Trailer.mov"), 44100, 2};
    auto first = harness.controller.setMovieWithSource(&movie);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->uid(), QStringLiteral("movie"));
    EXPECT_TRUE(first->hasConverter());
    auto second = harness.controller.setMovieWithSource(&movie);
    // Comparing pointers is reliable because the test still holds the first module, so its address
    // cannot be reused for the second.
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->removed());
    EXPECT_EQ(harness.controller.channelModules().size(), 1u);
    // A null source takes the movie channel out and yields no module.
    EXPECT_FALSE(harness.controller.setMovieWithSource(nullptr));
    EXPECT_TRUE(harness.controller.channelModules().empty());
}

TEST(ControllerEffect, theSoundEffectIsHeardInBothMixesOnlyWhileItsLevelIsUp)
{
    ControllerHarness harness(VKSoundEffectResource::path());
    ASSERT_NE(harness.controller.soundEffectPlayer(), nullptr) << "the built-in effect must open";
    // Sum of squares over all samples of the block; it is exactly zero only if every sample is
    // zero.
    auto energy = [](const StereoBlock& block) {
        double sum = 0;
        for (float sample : block.samples) sum += double(sample) * sample;
        return sum;
    };
    // The sums are not cleared between the two loops. That works because the first loop must leave
    // them at exactly 0, so afterwards they hold just the energy of the second.
    double program = 0, monitor = 0;
    for (int cycle = 0; cycle < 40; ++cycle) {
        program += energy(harness.renderProgram(cycleFrames));
        monitor += energy(harness.pullHeadphones(cycleFrames));
    }
    EXPECT_EQ(program, 0.0);
    EXPECT_EQ(monitor, 0.0);

    harness.controller.setMagicWandVolume(1.0f);
    for (int cycle = 0; cycle < 40; ++cycle) {
        program += energy(harness.renderProgram(cycleFrames));
        monitor += energy(harness.pullHeadphones(cycleFrames));
    }
    EXPECT_GT(program, 1.0);
    // The tolerance is relative, one ten-thousandth of the program's energy, so the check does not
    // depend on how loud the effect file is.
    EXPECT_NEAR(monitor, program, program * 1e-4);
}

TEST(ControllerEffect, withoutTheEffectTheChannelsStillMix)
{
    ControllerHarness harness;   // no effect file
    EXPECT_EQ(harness.controller.soundEffectPlayer(), nullptr);
    // Raising the level with no player present must neither fail nor disturb the channels, which
    // the block below then checks.
    harness.controller.setMagicWandVolume(1.0f);
    auto mic = harness.addSource(QStringLiteral("mic"), false, true);
    ControllerHarness::feed(*mic, 0.125f, cycleFrames);
    EXPECT_NEAR(harness.renderProgram(cycleFrames).last(1), 0.125f, 1e-6);
}

} // namespace
} // namespace vantle::test
