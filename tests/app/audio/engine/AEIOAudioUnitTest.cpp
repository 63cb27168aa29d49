// Device IO units on a private PipeWire session: output units feeding a sink, input units
// read from another thread (an offline device standing in for the virtual microphone's
// IO thread), a reader that stalls and resumes, the cycles lost either way counted,
// resampling for a device with a rate of its own, and devices that go away.
#include "app/audio/engine/AEIOAudioUnit.h"

#include "app/audio/engine/AEAudioDevice.h"
#include "app/audio/engine/AEAudioGlitchCounts.h"
#include "app/audio/engine/AEManagedValue.h"
#include "platform/audio/AudioDeviceRegistry.h"
#include "platform/audio/AudioStream.h"
#include "platform/audio/OfflineAudioDevice.h"
#include "tests/support/AudioSession.h"
#include "tests/support/AudioToneSource.h"
#include "tests/support/RealTimeTrap.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace vantle {
namespace {

// Reads a unit's input on a thread of its own, as the virtual microphone's IO thread does,
// counting the zero crossings and the peak of channel 0.
class InputReader : public AudioIOCallback {
public:
    explicit InputReader(AEIOAudioUnit* unit) : unit_(unit), device_(OfflineAudioDevice::Direction::output, 2, 48000) {}
    // process() uses the members, so the thread has to end before they are destroyed. Tests also
    // call stop() themselves, which makes this a second call.
    ~InputReader() { stop(); }
    void start()
    {
        device_.setCallback(this);
        device_.startThread(256, true);
    }
    void stop() { device_.stopThread(); }

    void process(const AudioIOCycle& cycle) override
    {
        // Pending managed values are committed before the read scope opens, and the unit is read
        // only inside that scope. The direct reads in the ring test keep the same order.
        AEManagedValueCommit();
        AEAudioThreadReadScope scope;
        AudioBufferListStorage<2> list;
        list.mNumberBuffers = 2;
        for (std::uint32_t c = 0; c < list.mNumberBuffers; ++c) {
            list.mBuffers[c].mNumberChannels = 1;
            list.mBuffers[c].mDataByteSize = cycle.frames * sizeof(float);
            // The list points at the cycle's own channel memory, one channel to a buffer, so the
            // unit writes straight into it and nothing is copied or allocated.
            list.mBuffers[c].mData = cycle.channels[c];
        }
        // From here to the end of the callback the trap is armed, so the measuring code below is
        // held to the same rule as the unit: only arithmetic and atomics.
        test::RealTimeTrap::Scope trapped(trap);
        AEIOAudioUnitRenderInput(unit_, list.list(), cycle.frames);
        const float* samples = cycle.channels[0];
        // A separate load and store is enough, because this callback is the only writer; other
        // threads only read the peak.
        float peakSeen = peak.load();
        bool clean = true;
        for (std::uint32_t f = 0; f < cycle.frames; ++f) {
            peakSeen = std::max(peakSeen, std::fabs(samples[f]));
            // A single sample of exactly 0 leaves the whole cycle out of the pitch count.
            clean = clean && samples[f] != 0;
        }
        peak.store(peakSeen);
        framesRead.fetch_add(cycle.frames);
        // Pitch from the cycles the ring filled completely (a short ring gives silence).
        if (clean) {
            std::uint64_t counted = 0;
            // After another clean cycle the comparison starts from its last sample, so a crossing
            // on the boundary is counted. After a gap it starts from this cycle's own first
            // sample, which can add no crossing.
            float previous = lastCleanCycle_ ? last_ : samples[0];
            for (std::uint32_t f = 0; f < cycle.frames; ++f) {
                if ((samples[f] < 0) != (previous < 0)) ++counted;
                previous = samples[f];
            }
            last_ = previous;
            crossings.fetch_add(counted);
            // Counts the intervals compared, not the samples: a 256-frame cycle adds 256 when
            // joined to the one before, but 255 after a gap.
            toneFrames.fetch_add(lastCleanCycle_ ? cycle.frames : cycle.frames - 1);
        }
        lastCleanCycle_ = clean;
    }

    // A tone crosses zero twice a period, so 2000 crossings in 48000 frames are 2000 / 2 / 1 s =
    // 1000 Hz. Before any clean cycle the result is 0 instead of a division by zero.
    double toneHz() const { return toneFrames.load() ? double(crossings.load()) / 2 / (double(toneFrames.load()) / 48000) : 0; }

    // Atomic because the test thread polls these while the device thread updates them.
    std::atomic<float> peak{0};
    std::atomic<std::uint64_t> crossings{0};
    std::atomic<std::uint64_t> framesRead{0};
    std::atomic<std::uint64_t> toneFrames{0};
    test::RealTimeTrap trap;

private:
    AEIOAudioUnit* unit_;
    OfflineAudioDevice device_;
    // Carried from one process() call to the next and used nowhere else, so they need no atomics.
    float last_ = 0;
    bool lastCleanCycle_ = false;
};

class AEIOAudioUnitTest : public test::AudioSessionSuite {
protected:
    static std::shared_ptr<AEAudioDevice> device(const QString& uid)
    {
        std::shared_ptr<AEAudioDevice> found;
        // A device shows up some time after its node is made, so the lookup is repeated until it
        // succeeds. On a timeout the result is null, which callers have to handle.
        test::spinUntil([&] { return (found = AEAudioDevice::audioDeviceWithUID(uid)) != nullptr; }, 10000);
        return found;
    }
    static bool streaming(AEIOAudioUnit& unit)
    {
        // A unit has no stream before start() or after stop(), so the pointer is tested before its
        // state.
        return test::spinUntil([&] { return unit.stream() && unit.stream()->state() == AudioStream::State::streaming; }, 10000);
    }
    // Returns the unit configured but not started, so a test can attach its spies first. The
    // default rate matches InputReader's 48000, on which its pitch reckoning relies.
    static std::unique_ptr<AEIOAudioUnit> inputUnit(std::shared_ptr<AEAudioDevice> device, double rate = 48000)
    {
        auto unit = std::make_unique<AEIOAudioUnit>();
        unit->setOutputEnabled(false);
        unit->setInputEnabled(true);
        unit->setSampleRate(rate);
        unit->setAudioDevice(std::move(device));
        return unit;
    }
};

TEST_F(AEIOAudioUnitTest, AnOutputUnitRunsItsRenderBlockOnEachDeviceCycle)
{
    ASSERT_TRUE(session->addDevice(QStringLiteral("unit-sink"), QStringLiteral("Audio/Sink")));
    AEIOAudioUnit unit;
    unit.setAudioDevice(device(QStringLiteral("unit-sink")));
    std::atomic<std::uint32_t> calls{0}, buffers{0}, frames{0};
    unit.setRenderBlock([&](const AudioBufferList* output, std::uint32_t count, const AudioTimeStamp* time) {
        calls.fetch_add(1);
        buffers.store(output->mNumberBuffers);
        // Stores 0 when the time stamp is missing or has no valid host time, so the later check
        // for more than 0 frames covers the time stamp too.
        frames.store(time && (time->mFlags & AudioTimeStamp::hostTimeValid) ? count : 0);
    });
    // The spy has to be in place before start(), since the signal is already expected when start()
    // returns.
    QSignalSpy setUp(&unit, &AEIOAudioUnit::didSetup);
    QString error;
    ASSERT_TRUE(unit.start(&error)) << error.toStdString();
    EXPECT_EQ(setUp.count(), 1);
    EXPECT_TRUE(unit.running());
    ASSERT_TRUE(streaming(unit));
    ASSERT_TRUE(test::spinUntil([&] { return calls.load() > 10; }, 10000));
    EXPECT_EQ(buffers.load(), 2u);
    EXPECT_GT(frames.load(), 0u);
    EXPECT_EQ(unit.currentSampleRate(), 48000);
    EXPECT_FALSE(unit.hasConverter());
    unit.stop();
    EXPECT_FALSE(unit.running());
    // Stopping gives up the stream altogether; a later start has to make a new one.
    EXPECT_EQ(unit.stream(), nullptr);
}

TEST_F(AEIOAudioUnitTest, AnInputUnitsRingIsReadOnAnotherThreadWithoutAllocating)
{
    test::AudioToneSource microphone(QStringLiteral("unit-mic"), 1000, 0.25f);
    ASSERT_TRUE(microphone.start());
    auto unit = inputUnit(device(QStringLiteral("unit-mic")));
    ASSERT_TRUE(unit->start());
    EXPECT_EQ(unit->numberOfInputChannels(), 2);
    EXPECT_FALSE(unit->hasConverter());
    InputReader reader(unit.get());
    reader.start();
    // framesRead counts silent cycles too, so it shows only that a second of reading went by. The
    // peak shows that sound arrived: above 0.2 here and below 0.3 afterwards, around the tone's
    // 0.25.
    EXPECT_TRUE(test::spinUntil([&] { return reader.peak.load() > 0.2f && reader.framesRead.load() > 48000; }, 15000));
    reader.stop();
    EXPECT_LT(reader.peak.load(), 0.3f);
    EXPECT_EQ(reader.trap.violations(), 0) << reader.trap.firstViolation();
    EXPECT_GT(AEIOAudioUnitInputCycleTimeStamp(unit.get()).mHostTime, 0u);
}

TEST_F(AEIOAudioUnitTest, AReaderThatStallsHearsTheMicrophoneAgainOnceItResumes)
{
    test::AudioToneSource microphone(QStringLiteral("stalled-reader-mic"), 1000, 0.25f);
    ASSERT_TRUE(microphone.start());
    auto unit = inputUnit(device(QStringLiteral("stalled-reader-mic")));
    ASSERT_TRUE(unit->start());
    InputReader reader(unit.get());
    reader.start();
    // A second of clean tone first, so that a failure after the stall cannot be put down to a
    // microphone that was never heard.
    ASSERT_TRUE(test::spinUntil([&] { return reader.toneFrames.load() > 48000; }, 15000));

    // The reading side stops for a second, as a device cycle held up on a busy machine
    // would, while the microphone goes on filling the ring past what it holds.
    reader.stop();
    // The condition never holds, so this simply waits out the full time.
    test::spinUntil([] { return false; }, 1000);
    // Read after the reader has stopped and before it starts again, so the count cannot move in
    // between.
    const std::uint64_t before = reader.toneFrames.load();
    reader.start();
    // Well past anything the ring kept from before: the microphone itself, still whole.
    EXPECT_TRUE(test::spinUntil([&] { return reader.toneFrames.load() > before + 2 * 48000; }, 15000))
        << "the microphone is not heard again after the stall";
    reader.stop();
    // Both stretches, before and after the stall, go into this pitch. Blocks torn or repeated by
    // the ring would add crossings at their joins and push it off 1000.
    EXPECT_NEAR(reader.toneHz(), 1000, 20);
    EXPECT_EQ(reader.trap.violations(), 0) << reader.trap.firstViolation();
}

TEST_F(AEIOAudioUnitTest, CyclesTheRingCannotTakeAndReadsItCannotServeAreCounted)
{
    test::AudioToneSource microphone(QStringLiteral("counted-mic"), 1000, 0.25f);
    ASSERT_TRUE(microphone.start());
    auto unit = inputUnit(device(QStringLiteral("counted-mic")));
    ASSERT_TRUE(unit->start());
    // Only a streaming microphone fills the ring, so the wait for overruns below starts from a
    // unit that is really receiving.
    ASSERT_TRUE(streaming(*unit));

    // Nobody reads: the microphone fills the ring, and each cycle after that is dropped.
    const std::uint64_t overruns = AEAudioGlitches.inputOverruns.load();
    EXPECT_TRUE(test::spinUntil([&] { return AEAudioGlitches.inputOverruns.load() > overruns; }, 10000))
        << "a full ring drops cycles uncounted";

    // A reader taking a slice after slice at once empties it: the read it cannot serve is
    // silence, and counted.
    const std::uint64_t underruns = AEAudioGlitches.inputUnderruns.load();
    // Filled with ones so that the zeros checked at the end must have been written by the failed
    // read.
    std::vector<float> left(4096, 1.0f), right(4096, 1.0f);
    AudioBufferListStorage<2> list;
    list.mNumberBuffers = 2;
    float* channels[] = {left.data(), right.data()};
    for (std::uint32_t c = 0; c < 2; ++c) {
        list.mBuffers[c].mNumberChannels = 1;
        list.mBuffers[c].mDataByteSize = 4096 * sizeof(float);
        list.mBuffers[c].mData = channels[c];
    }
    // Up to 8 × 4096 = 32768 frames are taken with no pause. The loop ends at the first underrun,
    // so the count rises by exactly one and the buffers still hold that read's output.
    for (int read = 0; read < 8 && AEAudioGlitches.inputUnderruns.load() == underruns; ++read) {
        AEManagedValueCommit();
        // The test thread plays the audio thread here; the scope closes after each read, before
        // the next commit.
        AEAudioThreadReadScope scope;
        AEIOAudioUnitRenderInput(unit.get(), list.list(), 4096);
    }
    EXPECT_EQ(AEAudioGlitches.inputUnderruns.load(), underruns + 1);
    EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](float v) { return v == 0; })) << "a short read is not silence";
}

TEST_F(AEIOAudioUnitTest, ACycleTheGraphRanWithoutTheUnitIsCountedAsMissed)
{
    ASSERT_TRUE(session->addDevice(QStringLiteral("late-sink"), QStringLiteral("Audio/Sink")));
    AEIOAudioUnit unit;
    unit.setAudioDevice(device(QStringLiteral("late-sink")));
    // One cycle holds its thread far past the next cycles' starts, as a starved thread would.
    std::atomic<int> calls{0};
    unit.setRenderBlock([&](const AudioBufferList* output, std::uint32_t frames, const AudioTimeStamp*) {
        for (std::uint32_t b = 0; b < output->mNumberBuffers; ++b)
            std::fill_n(static_cast<float*>(output->mBuffers[b].mData), frames, 0.0f);
        // fetch_add returns the count before adding, so only the 21st call sleeps. The output is
        // zeroed first, and the 200 ms pass while the unit's cycle is still open.
        if (calls.fetch_add(1) == 20) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    });
    const std::uint64_t missed = AEAudioGlitches.outputCyclesMissed.load();
    ASSERT_TRUE(unit.start());
    // Cycles have to run again after the sleep for the gap to be noticed, hence a wait well past
    // call 20.
    ASSERT_TRUE(test::spinUntil([&] { return calls.load() > 40; }, 15000));
    EXPECT_GT(AEAudioGlitches.outputCyclesMissed.load(), missed);
    // calls was declared after the unit and is destroyed before it, so the unit is stopped while
    // the counter its block uses still exists.
    unit.stop();
}

TEST_F(AEIOAudioUnitTest, AMicrophoneAtItsOwnRateIsResampledForTheReader)
{
    test::AudioToneSource microphone(QStringLiteral("slow-mic"), 1000, 0.25f, 2, 44100);
    ASSERT_TRUE(microphone.start());
    auto found = device(QStringLiteral("slow-mic"));
    ASSERT_TRUE(found);
    // The unit picks its stream rate from what the device reports. Starting before 44100 is known
    // could set it up without a converter.
    ASSERT_TRUE(test::spinUntil([&] { return found->closestSupportedSampleRateTo(48000) == 44100; }, 10000));
    auto unit = inputUnit(found);
    ASSERT_TRUE(unit->start());
    EXPECT_TRUE(unit->hasConverter());
    // The unit's own rate stays at the engine's 48000 while its stream runs at 44100; the
    // converter sits between the two.
    EXPECT_EQ(unit->currentSampleRate(), 48000);
    ASSERT_TRUE(streaming(*unit));
    EXPECT_EQ(unit->stream()->options().sampleRate, 44100);
    InputReader reader(unit.get());
    reader.start();
    ASSERT_TRUE(test::spinUntil([&] { return reader.peak.load() > 0.2f && reader.toneFrames.load() > 48000; }, 15000));
    reader.stop();
    // 1 kHz at 48 kHz: a tone left at 44.1 kHz would read as 1088 Hz.
    EXPECT_NEAR(reader.toneHz(), 1000, 15);
    EXPECT_EQ(reader.trap.violations(), 0) << reader.trap.firstViolation();
}

// A playback device of a rate of its own: a sink node at 44.1 kHz that measures the pitch
// of what it is played.
class FixedRateSink : public AudioIOCallback {
public:
    FixedRateSink() : stream_(options()) {}
    bool start() { return stream_.start(this); }
    void process(const AudioIOCycle& cycle) override
    {
        const float* samples = cycle.channels[0];
        bool loud = false;
        for (std::uint32_t f = 0; f < cycle.frames; ++f) loud = loud || std::fabs(samples[f]) > 0.1f;
        // Cycles without a sample above 0.1 are ignored, so silence before the tone does not lower
        // the pitch. An empty cycle returns here as well, before frames − 1 could wrap.
        if (!loud) return;
        std::uint64_t counted = 0;
        // Only neighbours within one cycle are compared, which gives frames − 1 intervals and
        // misses a crossing on the boundary. Counting the same number of intervals below keeps the
        // ratio right.
        for (std::uint32_t f = 1; f < cycle.frames; ++f)
            if ((samples[f] < 0) != (samples[f - 1] < 0)) ++counted;
        crossings.fetch_add(counted);
        frames.fetch_add(cycle.frames - 1);
    }
    double hz() const { return frames.load() ? double(crossings.load()) / 2 / (double(frames.load()) / 44100) : 0; }

    std::atomic<std::uint64_t> crossings{0}, frames{0};

private:
    static AudioStreamOptions options()
    {
        AudioStreamOptions options;
        // The stream is an input because it receives audio, while the media class presents the
        // node to the session as a sink that others play into.
        options.direction = AudioStreamOptions::Direction::input;
        options.mediaClass = QStringLiteral("Audio/Sink");
        options.nodeName = options.nodeDescription = options.streamName = QStringLiteral("fixed-sink");
        options.sampleRate = 44100;
        options.alwaysProcess = true;
        // With autoconnect off the sink is not linked to a source by itself; the sound it measures
        // comes from the unit that plays to it.
        options.autoconnect = false;
        return options;
    }
    // Declared after the counters and so destroyed before them, which keeps them alive while the
    // stream is being taken down.
    AudioStream stream_;
};

TEST_F(AEIOAudioUnitTest, AnOutputToADeviceOfAnotherRateIsResampledOnTheWay)
{
    FixedRateSink sink;
    ASSERT_TRUE(sink.start());
    auto found = device(QStringLiteral("fixed-sink"));
    ASSERT_TRUE(found);
    ASSERT_TRUE(test::spinUntil([&] { return found->closestSupportedSampleRateTo(48000) == 44100; }, 10000));
    AEIOAudioUnit unit;
    unit.setSampleRate(48000);
    unit.setAudioDevice(found);
    double phase = 0;
    test::RealTimeTrap trap;
    unit.setRenderBlock([&](const AudioBufferList* output, std::uint32_t frames, const AudioTimeStamp*) {
        // The scope lasts only as long as the block, so this trap judges the block's own work and
        // not the conversion that follows it.
        test::RealTimeTrap::Scope scope(trap);
        for (std::uint32_t f = 0; f < frames; ++f) {
            const float value = 0.5f * float(std::sin(phase));
            // The phase advances at the engine's 48000, not the device's 44100, and lives outside
            // the block so that the sine runs on from one call to the next.
            phase += 2 * M_PI * 1000 / 48000;
            for (std::uint32_t b = 0; b < output->mNumberBuffers; ++b) static_cast<float*>(output->mBuffers[b].mData)[f] = value;
        }
    });
    ASSERT_TRUE(unit.start());
    EXPECT_TRUE(unit.hasConverter());
    ASSERT_TRUE(streaming(unit));
    EXPECT_EQ(unit.stream()->options().sampleRate, 44100);
    // Only loud cycles add to frames, so this waits for about a second of actual tone.
    ASSERT_TRUE(test::spinUntil([&] { return sink.frames.load() > 44100; }, 15000));
    // 1 kHz at the device's 44.1 kHz (unconverted it would read as 919 Hz).
    EXPECT_NEAR(sink.hz(), 1000, 15);
    EXPECT_EQ(trap.violations(), 0) << trap.firstViolation();
}

TEST_F(AEIOAudioUnitTest, ADeviceVolumeChangeLeavesARunningStreamAlone)
{
    test::AudioToneSource microphone(QStringLiteral("volume-mic"), 440, 0.25f);
    ASSERT_TRUE(microphone.start());
    auto unit = inputUnit(device(QStringLiteral("volume-mic")));
    ASSERT_TRUE(unit->start());
    ASSERT_TRUE(streaming(*unit));
    // Kept to compare by address later: a unit that rebuilt its stream for the change would no
    // longer hold this one.
    const AudioStream* stream = unit->stream();
    QSignalSpy updates(unit.get(), &AEIOAudioUnit::didUpdateStreamFormat);
    AudioDeviceRegistry& registry = AudioDeviceRegistry::shared();
    const std::uint64_t serial = unit->audioDevice()->objectID();
    ASSERT_TRUE(registry.setVolume(serial, 0.3f));
    ASSERT_TRUE(test::spinUntil([&] {
        const auto volumes = registry.channelVolumes(serial);
        // The list can be empty, so that is tested before the first element; the small tolerance
        // allows for rounding of 0.3 on its way through the session.
        return !volumes.empty() && std::fabs(volumes[0] - 0.3f) < 1e-4f;
    }, 10000));
    // The registry already shows the new volume, but notices may still be queued. They are
    // delivered before the test claims that nothing happened.
    test::spinEvents();
    EXPECT_EQ(unit->stream(), stream);
    EXPECT_EQ(updates.count(), 0);
}

TEST_F(AEIOAudioUnitTest, AMicrophoneThatGoesAwayFallsBackToTheDefaultInput)
{
    test::AudioToneSource leaving(QStringLiteral("leaving-mic"), 440, 0.25f), staying(QStringLiteral("staying-mic"), 440, 0.25f);
    ASSERT_TRUE(leaving.start());
    ASSERT_TRUE(staying.start());
    // The fallback has to be known as a device before it can be named the default.
    ASSERT_TRUE(device(QStringLiteral("staying-mic")));
    ASSERT_TRUE(session->setDefault(QStringLiteral("default.audio.source"), QStringLiteral("staying-mic")));
    ASSERT_TRUE(test::spinUntil([] { return AEAudioDevice::defaultInputAudioDevice() != nullptr; }, 10000));
    auto unit = inputUnit(device(QStringLiteral("leaving-mic")));
    QSignalSpy states(unit.get(), &AEIOAudioUnit::streamStateChanged);
    ASSERT_TRUE(unit->start());
    ASSERT_TRUE(streaming(*unit));

    leaving.stop();
    // The default is asserted again on each poll, and the unit's device is looked at only while
    // that succeeds.
    ASSERT_TRUE(test::spinUntil([&] {
        return session->keepDefault(QStringLiteral("default.audio.source"), QStringLiteral("staying-mic"))
               && unit->audioDevice()->UID() == QStringLiteral("staying-mic");
    }, 10000));
    EXPECT_TRUE(unit->running());
    EXPECT_TRUE(streaming(*unit));
    bool reportedGone = false;
    // Only a targetGone report counts here; the other state changes seen since start() are passed
    // over.
    for (const auto& change : states) reportedGone = reportedGone || change.at(0).toInt() == int(AudioStream::State::targetGone);
    // Either the unit moved before the stream noticed, or the stream said so clearly.
    if (reportedGone) SUCCEED() << "the stream reported its device gone";
}

TEST_F(AEIOAudioUnitTest, AUnitOnTheDefaultOutputFollowsItAndAChosenOneStays)
{
    ASSERT_TRUE(session->addDevice(QStringLiteral("first-out"), QStringLiteral("Audio/Sink")));
    ASSERT_TRUE(session->addDevice(QStringLiteral("second-out"), QStringLiteral("Audio/Sink")));
    ASSERT_TRUE(device(QStringLiteral("second-out")));
    session->setDefault(QStringLiteral("default.audio.sink"), QStringLiteral("first-out"));
    std::shared_ptr<AEAudioDevice> defaultOutput;
    ASSERT_TRUE(test::spinUntil([&] {
        defaultOutput = AEAudioDevice::defaultOutputAudioDevice();
        return defaultOutput && defaultOutput->UID() == QStringLiteral("first-out");
    }, 10000));
    AEIOAudioUnit following, chosen;
    // Both units begin on first-out, but this one gets the object returned as the default output
    // and the other gets one looked up by UID. Only the first is expected to move.
    following.setAudioDevice(defaultOutput);
    chosen.setAudioDevice(device(QStringLiteral("first-out")));
    ASSERT_TRUE(following.start());
    ASSERT_TRUE(chosen.start());

    // The session must keep the new default while the unit is given time to follow it.
    ASSERT_TRUE(session->setDefault(QStringLiteral("default.audio.sink"), QStringLiteral("second-out")));
    EXPECT_TRUE(test::spinUntil([&] {
        return session->keepDefault(QStringLiteral("default.audio.sink"), QStringLiteral("second-out"))
               && following.audioDevice()->UID() == QStringLiteral("second-out");
    }, 10000))
        << following.audioDevice()->UID().toStdString() << ", default " << AudioDeviceRegistry::shared().defaultOutputUID().toStdString();
    EXPECT_TRUE(following.audioDevice()->isDefault());
    EXPECT_EQ(chosen.audioDevice()->UID(), QStringLiteral("first-out"));
    // Having the new device is not enough: the unit must also be streaming to it without another
    // start().
    EXPECT_TRUE(streaming(following));
}

TEST_F(AEIOAudioUnitTest, ARateChangeRenegotiatesARunningUnitAndIsAnnouncedOnceWhenStopped)
{
    ASSERT_TRUE(session->addDevice(QStringLiteral("rate-out"), QStringLiteral("Audio/Sink")));
    AEIOAudioUnit unit;
    unit.setAudioDevice(device(QStringLiteral("rate-out")));
    QSignalSpy updates(&unit, &AEIOAudioUnit::didUpdateStreamFormat);
    unit.setSampleRate(48000);
    EXPECT_EQ(unit.currentSampleRate(), 48000);
    // Even a stopped unit announces a new rate, once.
    EXPECT_EQ(updates.count(), 1);

    ASSERT_TRUE(unit.start());
    ASSERT_TRUE(streaming(unit));
    std::atomic<std::uint32_t> calls{0};
    unit.setRenderBlock([&](const AudioBufferList*, std::uint32_t, const AudioTimeStamp*) { calls.fetch_add(1); });
    // Clears the count from the stopped phase, so the next check sees only the change made while
    // running.
    updates.clear();
    unit.setSampleRate(44100);
    EXPECT_EQ(updates.count(), 1);
    EXPECT_EQ(unit.currentSampleRate(), 44100);
    // The change leads to a newly negotiated stream, so the test waits for streaming again before
    // looking at its rate.
    ASSERT_TRUE(streaming(unit));
    EXPECT_TRUE(unit.running());
    // The stream runs at the device's rate nearest the engine's; a device that does not
    // offer the engine's rate gets a converter in between.
    const double closest = unit.audioDevice()->closestSupportedSampleRateTo(44100);
    // Whether the device offers 44100 depends on the session, so the test derives the expected
    // converter from the device's own answer, with 0.1 Hz of slack.
    EXPECT_EQ(unit.hasConverter(), std::fabs(closest - 44100) > 0.1);
    EXPECT_EQ(unit.stream()->options().sampleRate, unit.hasConverter() ? closest : 44100);
    // Taken after the rate change, so the ten further calls must come from the renegotiated
    // stream.
    const std::uint32_t before = calls.load();
    EXPECT_TRUE(test::spinUntil([&] { return calls.load() > before + 10; }, 10000));
    // The same rate again changes nothing.
    unit.setSampleRate(44100);
    EXPECT_EQ(updates.count(), 1);
}

TEST_F(AEIOAudioUnitTest, SetUpFailsClearlyWithoutADevice)
{
    AEIOAudioUnit unit;
    unit.setOutputEnabled(false);
    unit.setInputEnabled(true);
    // A fresh session with no input device names no default input.
    ASSERT_FALSE(AEAudioDevice::defaultInputAudioDevice());
    QString error;
    EXPECT_FALSE(unit.start(&error));
    // Only the beginning of the message is compared, so its details may vary; the code that
    // callers can test is checked separately.
    EXPECT_TRUE(error.startsWith(QStringLiteral("Unable to set device"))) << error.toStdString();
    EXPECT_EQ(unit.lastError(), AEIOAudioUnit::setDeviceFailed);
    EXPECT_FALSE(unit.running());
}

} // namespace
} // namespace vantle
