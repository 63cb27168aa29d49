// Audio streams against a private PipeWire: their callbacks run on the data thread with
// planar float of the cycle's length (a real-time thread where the system permits one),
// they survive quantum changes, and a device that goes away mid-stream gives a clear state.
#include "platform/audio/AudioStream.h"

#include "tests/platform/audio/CycleRecorder.h"
#include "tests/support/AudioSession.h"
#include "tests/support/AudioToneSource.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include <pthread.h>
#include <sched.h>
#include <thread>

namespace vantle {
namespace {

using test::AudioSessionSuite;
using test::CycleRecorder;
using State = AudioStream::State;
using Direction = AudioStreamOptions::Direction;

// Runs AudioStream against sinks from the test session and tone sources the tests create, with a
// recorder as the callback. The data thread writes what it sees into the recorder's atomics, and
// the test thread polls those and the stream's state until a condition holds or time runs out.
// Each test makes its target first, then starts a stream on it and waits for cycles before judging
// anything. Recorders are declared before their streams, so they are destroyed after them and the
// callback pointer stays valid for the stream's whole life.
class AudioStreamTest : public AudioSessionSuite {
protected:
    static AudioStreamOptions options(Direction direction, const QString& target)
    {
        AudioStreamOptions options;
        options.direction = direction;
        options.target = target;
        return options;
    }
    // Counts from the moment of the call, so cycles that ran earlier do not help. This makes it
    // usable again after each change to show that the stream is still moving.
    static bool cyclesPass(const CycleRecorder& recorder, std::uint64_t count)
    {
        const std::uint64_t start = recorder.cycles.load();
        return test::spinUntil([&] { return recorder.cycles.load() >= start + count; }, 10000);
    }
};

TEST_F(AudioStreamTest, CallbacksDeliverPlanarFloatOfTheCyclesLengthInBothDirections)
{
    ASSERT_TRUE(session->addDevice(QStringLiteral("stream-sink"), QStringLiteral("Audio/Sink")));
    test::AudioToneSource microphone(QStringLiteral("stream-source"), 440, 0.25f);
    ASSERT_TRUE(microphone.start());
    // The source has to be visible before a stream names it, because start refuses a target it
    // cannot find.
    ASSERT_TRUE(session->waitForNode(QStringLiteral("stream-source")));
    struct Case {
        Direction direction;
        QString target;
    } cases[] = {{Direction::output, QStringLiteral("stream-sink")}, {Direction::input, QStringLiteral("stream-source")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        CycleRecorder recorder(c.direction == Direction::output ? 440 : 0);
        AudioStream stream(options(c.direction, c.target));
        QString error;
        ASSERT_TRUE(stream.start(&recorder, &error)) << error.toStdString();
        ASSERT_TRUE(test::spinUntil([&] { return stream.state() == State::streaming; }, 10000))
            << AudioStream::stateName(stream.state());
        // The figures below are gathered over all cycles so far, so twenty more have to pass
        // before they say much.
        ASSERT_TRUE(cyclesPass(recorder, 20));
        EXPECT_EQ(recorder.channels.load(), 2u);
        EXPECT_GT(recorder.minFrames.load(), 0u);
        EXPECT_LE(recorder.maxFrames.load(), AudioStream::maximumFramesPerCycle);
        EXPECT_EQ(recorder.discontinuities.load(), 0u);
        EXPECT_EQ(recorder.hostTimeBackwards.load(), 0u);
        EXPECT_EQ(stream.negotiatedRate(), 48000);
        stream.stop();
        // Read after stop has returned. The count must then stay the same while events are
        // processed, so stop may not return with a callback still to come.
        const std::uint64_t stopped = recorder.cycles.load();
        EXPECT_EQ(stream.state(), State::stopped);
        test::spinEvents();
        EXPECT_EQ(recorder.cycles.load(), stopped);
    }
}

// What the callback saw of the thread it runs on.
class SchedulingRecorder : public AudioIOCallback {
public:
    // Runs on the stream's data thread, so it sticks to atomics and plain writes. The policy is
    // stored before the count goes up, so a test that has seen a cycle counted also sees a real
    // policy.
    void process(const AudioIOCycle& cycle) override
    {
        // Passing 0 asks about the calling thread. Linux may report the reset-on-fork flag mixed
        // into the policy, and it is masked out so that the value compares equal to SCHED_FIFO or
        // SCHED_RR.
        policy.store(sched_getscheduler(0) & ~SCHED_RESET_ON_FORK);
        // An output stream plays whatever the buffers hold, so every channel is filled with
        // silence.
        for (std::uint32_t c = 0; c < cycle.channelCount; ++c) std::fill_n(cycle.channels[c], cycle.frames, 0.0f);
        cycles.fetch_add(1);
    }
    // No scheduling policy has the value -1, so it marks that no cycle has run.
    std::atomic<int> policy{-1};
    std::atomic<std::uint64_t> cycles{0};
};

// Whether this process may make a thread real-time (as the system lets PipeWire's rt module do).
bool mayRunRealTime()
{
    bool permitted = false;
    // Tries it on a throwaway thread, so a granted real-time policy ends with that thread and the
    // test's own thread keeps its scheduling. The join comes before the result is read, which also
    // keeps the captured variable alive long enough.
    std::thread([&] {
        sched_param param{};
        param.sched_priority = 1;
        permitted = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
    }).join();
    return permitted;
}

TEST_F(AudioStreamTest, CyclesRunOnARealTimeThreadWherePermittedAndStreamAllTheSameWhereNot)
{
    ASSERT_TRUE(session->addDevice(QStringLiteral("priority-sink"), QStringLiteral("Audio/Sink")));
    SchedulingRecorder recorder;
    AudioStream stream(options(Direction::output, QStringLiteral("priority-sink")));
    ASSERT_TRUE(stream.start(&recorder));
    ASSERT_TRUE(test::spinUntil([&] { return recorder.cycles.load() > 10; }, 10000));
    const int policy = recorder.policy.load();
    // The system decides which outcome is right, so the expected policy follows from the probe.
    // Either way the stream has to be running.
    if (mayRunRealTime())
        EXPECT_TRUE(policy == SCHED_FIFO || policy == SCHED_RR) << "policy " << policy;
    else
        EXPECT_EQ(policy, SCHED_OTHER) << "refused real-time, the stream still runs as an ordinary thread";
    EXPECT_EQ(stream.state(), State::streaming);
}

TEST_F(AudioStreamTest, AnInputStreamHearsWhatItsDevicePlays)
{
    test::AudioToneSource microphone(QStringLiteral("tone-mic"), 1000, 0.25f);
    ASSERT_TRUE(microphone.start());
    ASSERT_TRUE(session->waitForNode(QStringLiteral("tone-mic")));
    CycleRecorder listener;
    AudioStream recorder(options(Direction::input, QStringLiteral("tone-mic")));
    ASSERT_TRUE(recorder.start(&listener));
    // The source is created with 0.25, and the peak must land between 0.2 and 0.3. Silence fails
    // the lower bound, and a signal at double the level fails the upper one.
    EXPECT_TRUE(test::spinUntil([&] { return listener.peak.load() > 0.2f; }, 10000)) << listener.peak.load();
    EXPECT_LT(listener.peak.load(), 0.3f);
}

TEST_F(AudioStreamTest, ATargetThatGoesAwayMidStreamReportsTargetGone)
{
    ASSERT_TRUE(session->addDevice(QStringLiteral("leaving-sink"), QStringLiteral("Audio/Sink")));
    test::AudioToneSource microphone(QStringLiteral("leaving-source"), 440, 0.25f);
    ASSERT_TRUE(microphone.start());
    ASSERT_TRUE(session->waitForNode(QStringLiteral("leaving-source")));
    for (const auto& [direction, target] :
         {std::pair{Direction::output, QStringLiteral("leaving-sink")}, std::pair{Direction::input, QStringLiteral("leaving-source")}}) {
        SCOPED_TRACE(target.toStdString());
        CycleRecorder recorder(direction == Direction::output ? 440 : 0);
        AudioStream stream(options(direction, target));
        // Set up before start so that it records every state change from the first one on.
        QSignalSpy states(&stream, &AudioStream::stateChanged);
        ASSERT_TRUE(stream.start(&recorder));
        ASSERT_TRUE(cyclesPass(recorder, 5));
        // Each target is taken away by whoever made it: the session removes its sink, and the tone
        // source stops itself.
        if (direction == Direction::output)
            ASSERT_TRUE(session->removeDevice(target));
        else
            microphone.stop();
        ASSERT_TRUE(test::spinUntil([&] { return stream.state() == State::targetGone; }, 10000))
            << AudioStream::stateName(stream.state());
        EXPECT_TRUE(stream.errorText().contains(target));
        // The last signal has to carry the same state the getter reports, so listeners are not
        // left with an older one.
        EXPECT_EQ(states.last().at(0).value<State>(), State::targetGone);
        // It stays there: the stream does not move to another device of its own accord.
        test::spinEvents();
        EXPECT_EQ(stream.state(), State::targetGone);
        // A lost target does not end the stream's life by itself; stop still has to bring it to
        // stopped.
        stream.stop();
        EXPECT_EQ(stream.state(), State::stopped);
    }
}

TEST_F(AudioStreamTest, AMissingTargetRefusesToStartWithAClearReason)
{
    CycleRecorder recorder;
    AudioStream stream(options(Direction::input, QStringLiteral("no-such-device")));
    QString error;
    // The refusal comes from start itself, so nothing is waited for. The state tells a missing
    // target apart from a stream that was merely never started.
    EXPECT_FALSE(stream.start(&recorder, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("no-such-device"))) << error.toStdString();
    EXPECT_EQ(stream.state(), State::targetGone);
    EXPECT_FALSE(stream.isStarted());
}

TEST_F(AudioStreamTest, QuantumChangesKeepTheStreamRunningInCyclesOfTheNewLength)
{
    ASSERT_TRUE(session->addDevice(QStringLiteral("quantum-sink"), QStringLiteral("Audio/Sink")));
    CycleRecorder recorder(440);
    AudioStream stream(options(Direction::output, QStringLiteral("quantum-sink")));
    ASSERT_TRUE(stream.start(&recorder));
    ASSERT_TRUE(cyclesPass(recorder, 5));
    for (std::uint32_t quantum : {128u, 2048u, 8192u}) {
        SCOPED_TRACE(quantum);
        session->forceQuantum(int(quantum));
        // A quantum above the stream's limit is expected to arrive as cycles of the limit's
        // length, and smaller ones unchanged.
        const std::uint32_t expected = std::min(quantum, AudioStream::maximumFramesPerCycle);
        EXPECT_TRUE(test::spinUntil([&] { return recorder.lastFrames.load() == expected; }, 10000)) << recorder.lastFrames.load();
        // One cycle of the right length is not enough; five more must follow at each setting.
        EXPECT_TRUE(cyclesPass(recorder, 5));
        EXPECT_EQ(stream.state(), State::streaming);
    }
    // Zero is PipeWire's value for no forced quantum, so the last forced length does not stay in
    // effect.
    session->forceQuantum(0);
    EXPECT_LE(recorder.maxFrames.load(), AudioStream::maximumFramesPerCycle);
    // The same recorder served all the lengths, so this covers the switches between them as well
    // as the steady stretches.
    EXPECT_EQ(recorder.discontinuities.load(), 0u);
}

} // namespace
} // namespace vantle
