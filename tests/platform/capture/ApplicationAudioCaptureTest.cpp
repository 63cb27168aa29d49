/*
 * Checks how an application's sound is picked out of the PipeWire graph and captured. The first
 * two tests need no daemon: they feed property maps to the matching functions and compare the
 * answers. The live tests share one private daemon with a null sink, started once for the suite,
 * and launch GStreamer players as the applications to be captured. There the capture callback
 * gathers level and frame count under a mutex while the test thread polls, and the state handler
 * keeps the order of states from waiting to ended.
 */
#include "platform/capture/ApplicationAudioCapture.h"

#include "tests/support/PipeWireDaemon.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

using namespace vantle;

namespace {

// Both properties have to fit: the class must be exactly an audio output stream, and the process
// id must be the whole number asked for. So 424 does not match 4242, and neither does 4242x,
// though it begins with the right digits.
TEST(ApplicationAudioCaptureTest, MatchesOnlyTheProcessesAudioOutputStreams)
{
    using Node = ApplicationAudioCapture::Node;
    struct Case {
        std::map<std::string, std::string> properties;
        bool matches;
    } cases[] = {
        {{{"media.class", "Stream/Output/Audio"}, {"application.process.id", "4242"}}, true},
        {{{"media.class", "Stream/Output/Audio"}, {"application.process.id", "424"}}, false},
        {{{"media.class", "Stream/Input/Audio"}, {"application.process.id", "4242"}}, false},    // a recorder
        {{{"media.class", "Audio/Sink"}, {"application.process.id", "4242"}}, false},            // a device
        {{{"media.class", "Stream/Output/Video"}, {"application.process.id", "4242"}}, false},
        {{{"media.class", "Stream/Output/Audio"}}, false},                                        // no process
        {{{"media.class", "Stream/Output/Audio"}, {"application.process.id", "4242x"}}, false},
        {{{"media.class", "Stream/Output/Audio"}, {"application.process.id", ""}}, false},
    };
    for (const Case& c : cases) {
        // Not const, because the failure message below reads the properties with operator[], which
        // adds an empty entry for a missing key. The check itself has run by then.
        Node node{7, c.properties};
        EXPECT_EQ(ApplicationAudioCapture::isOutputOf(node, 4242), c.matches)
            << node.properties["media.class"] << " " << node.properties["application.process.id"];
    }
    // Process id 0 stands for no known process, as processIdOf() returns it below, so it matches
    // nothing, not even a node that says 0 itself.
    EXPECT_FALSE(ApplicationAudioCapture::isOutputOf(
        Node{1, {{"media.class", "Stream/Output/Audio"}, {"application.process.id", "0"}}}, 0));
}

TEST(ApplicationAudioCaptureTest, ClientsProcessId)
{
    using Properties = std::map<std::string, std::string>;
    // The id in pipewire.sec.pid wins over the one the client states about itself: 77, not 5. If
    // it is not a number the stated id is used, and with neither property the answer is 0.
    EXPECT_EQ(ApplicationAudioCapture::processIdOf(Properties{{"pipewire.sec.pid", "77"}, {"application.process.id", "5"}}), 77);
    EXPECT_EQ(ApplicationAudioCapture::processIdOf(Properties{{"application.process.id", "5"}}), 5);
    EXPECT_EQ(ApplicationAudioCapture::processIdOf(Properties{{"pipewire.sec.pid", "x"}, {"application.process.id", "5"}}), 5);
    EXPECT_EQ(ApplicationAudioCapture::processIdOf(Properties{{"application.name", "pw-cli"}}), 0);

    // Native streams name only their client; a node that names its own process (the
    // PulseAudio layer's) goes by that, not by the layer's client.
    using Node = ApplicationAudioCapture::Node;
    const Node native{3, {{"media.class", "Stream/Output/Audio"}, {"client.id", "40"}}};
    // The third argument is the process id of the node's client and counts only when the node
    // names no process. This node has none, so 4242 matches through its client, 17 does not, and
    // leaving the argument out gives no match.
    EXPECT_TRUE(ApplicationAudioCapture::isOutputOf(native, 4242, 4242));
    EXPECT_FALSE(ApplicationAudioCapture::isOutputOf(native, 4242, 17));
    EXPECT_FALSE(ApplicationAudioCapture::isOutputOf(native, 4242));
    const Node pulse{4, {{"media.class", "Stream/Output/Audio"}, {"application.process.id", "900"}}};
    EXPECT_FALSE(ApplicationAudioCapture::isOutputOf(pulse, 4242, 4242));
    // The node's own 900 decides, although its client belongs to 4242.
    EXPECT_TRUE(ApplicationAudioCapture::isOutputOf(pulse, 900, 4242));
}

// A live private PipeWire with a silent sink, and programs playing tones into it.
class ApplicationAudioCaptureLiveTest : public ::testing::Test {
protected:
    // Runs once for the suite, so the live tests share one daemon and one sink. A failure here is
    // kept in readiness, which SetUp() checks before each test; on an early return no sink is
    // created.
    static void SetUpTestSuite()
    {
        pipeWire = new test::PipeWireDaemon;
        readiness = pipeWire->start({{QStringLiteral("gst-launch-1.0")}, true, {}, QProcess::ForwardedErrorChannel});
        if (!readiness.ready()) return;
        // Players need somewhere to play to; a sink of no device drives the graph.
        pipeWire->run(QStringLiteral("pw-cli"),
                      {QStringLiteral("create-node"), QStringLiteral("adapter"),
                       QStringLiteral("{ factory.name=support.null-audio-sink node.name=test-speakers "
                                      "media.class=Audio/Sink object.linger=true audio.position=[FL FR] }")});
        // The node is created by a separate program, so its appearance has to be awaited before a
        // player is started.
        if (!pipeWire->waitForNode(QStringLiteral("test-speakers"))) readiness.failure = QStringLiteral("no null sink in PipeWire");
    }
    static void TearDownTestSuite()
    {
        delete pipeWire;
        pipeWire = nullptr;
    }
    void SetUp() override
    {
        VANTLE_REQUIRE_READY(readiness);
    }

    // A program playing a sine tone of the given frequency and peak level.
    static std::unique_ptr<QProcess> player(int frequency, double level)
    {
        // The volume is the sine's peak, so a level of 0.5 gives an RMS of 0.5 / sqrt(2). The
        // format is fixed at 48 kHz stereo float.
        return pipeWire->launch(QStringLiteral("gst-launch-1.0"),
                                {QStringLiteral("-q"), QStringLiteral("audiotestsrc"), QStringLiteral("is-live=true"),
                                 QStringLiteral("wave=sine"), QStringLiteral("freq=%1").arg(frequency),
                                 QStringLiteral("volume=%1").arg(level), QStringLiteral("!"),
                                 QStringLiteral("audio/x-raw,format=F32LE,rate=48000,channels=2"), QStringLiteral("!"),
                                 QStringLiteral("pipewiresink")});
    }

    static inline test::PipeWireDaemon* pipeWire = nullptr;
    static inline test::Readiness readiness;
};

// The capture finds the application's stream by its process, takes its tone only (another
// program plays at the same time, louder), and ends with a state of its own when the
// application exits.
TEST_F(ApplicationAudioCaptureLiveTest, CapturesTheApplicationUntilItExits)
{
    auto application = player(440, 0.5);
    // Louder than the application on purpose. If its tone leaked in, the RMS would rise from 0.354
    // to about 0.73 and the peak would go well past 0.5, both far outside the tolerances of 0.03.
    auto other = player(1000, 0.9);
    ASSERT_TRUE(application->waitForStarted());

    // Guards the sums, the peak and the list of states, which the handlers write and the test
    // reads. These are declared before the capture, so they outlive it and the handlers that refer
    // to them.
    std::mutex mutex;
    double sumOfSquares = 0;
    float peak = 0;
    std::atomic<std::int64_t> frames{0};
    std::vector<ApplicationAudioCapture::State> states;
    ApplicationAudioCapture capture(application->processId(), [&](const float* samples, int count) {
        std::lock_guard lock(mutex);
        // The count is in frames and the samples are interleaved, so there are count *
        // channelCount values to read.
        for (int i = 0; i < count * ApplicationAudioCapture::channelCount; ++i) {
            sumOfSquares += double(samples[i]) * samples[i];
            peak = std::max(peak, std::abs(samples[i]));
        }
        // Atomic so that the wait below can poll it without the lock, but added to while the lock
        // is held, so a reader holding the lock sees a count that agrees with the sum of squares.
        frames += count;
    });
    // Set before start() so that the first state, waiting, is recorded too.
    capture.setStateHandler([&](ApplicationAudioCapture::State state) {
        std::lock_guard lock(mutex);
        states.push_back(state);
    });
    ASSERT_EQ(capture.start(), std::nullopt);

    // A second of sound.
    ASSERT_TRUE(test::spinUntil([&] { return frames.load() >= ApplicationAudioCapture::sampleRate; }, 15000))
        << "captured " << frames.load() << " frames; links:\n" << pipeWire->listing(QStringLiteral("Link")).toStdString();
    EXPECT_EQ(capture.capturedNodes().size(), 1u);
    EXPECT_EQ(capture.state(), ApplicationAudioCapture::State::capturing);
    {
        std::lock_guard lock(mutex);
        // The sum runs over both channels, so it is divided by frames times channels; dividing by
        // frames alone would give an RMS too high by sqrt(2).
        const double rms = std::sqrt(sumOfSquares / double(frames.load() * ApplicationAudioCapture::channelCount));
        // A sine of peak 0.5 has an RMS of 0.354; the other program's tone would add to it.
        EXPECT_NEAR(rms, 0.5 / std::sqrt(2.0), 0.03);
        EXPECT_NEAR(peak, 0.5, 0.03);
    }

    test::PipeWireDaemon::end(application.get());
    // Reaching ended is the capture's own doing: the test has not called stop() yet, only closed
    // the player.
    ASSERT_TRUE(test::spinUntil([&] { return capture.state() == ApplicationAudioCapture::State::ended; }, 10000));
    EXPECT_TRUE(capture.capturedNodes().empty());
    {
        std::lock_guard lock(mutex);
        ASSERT_FALSE(states.empty());
        EXPECT_EQ(states.front(), ApplicationAudioCapture::State::waiting);
        EXPECT_EQ(states.back(), ApplicationAudioCapture::State::ended);
        // The end is reported once, however the stream and the process go away.
        EXPECT_EQ(std::count(states.begin(), states.end(), ApplicationAudioCapture::State::ended), 1);
    }
    capture.stop();
    // An explicit stop() moves even an ended capture on to stopped.
    EXPECT_EQ(capture.state(), ApplicationAudioCapture::State::stopped);
    test::PipeWireDaemon::end(other.get());
}

// A process that is not running cannot be captured, and says so at once.
TEST_F(ApplicationAudioCaptureLiveTest, NoSuchProcess)
{
    auto gone = player(440, 0.5);
    // Taken while the player runs, since QProcess gives 0 once its program has finished.
    const qint64 pid = gone->processId();
    test::PipeWireDaemon::end(gone.get());
    // No sample handler is needed, since start() has to fail before there is sound to hand over.
    ApplicationAudioCapture capture(pid, {});
    const auto failure = capture.start();
    ASSERT_TRUE(failure.has_value());
    // The reason names the process id, so the user can tell which program was meant.
    EXPECT_TRUE(failure->contains(QString::number(pid)));
    EXPECT_EQ(capture.state(), ApplicationAudioCapture::State::stopped);
}

} // namespace
