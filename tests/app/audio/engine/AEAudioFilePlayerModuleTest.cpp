/*
 * The fixture writes sound files, plays them through the player module into an offline renderer
 * and keeps all that was rendered. Since the test file has a different value at every frame, a
 * sample of output shows which file frame was played and at what gain. Output grows only by the
 * cycles a test asks for. Begin and completion blocks usually arrive through the main thread's
 * event loop, so tests process events before counting them. A player has to be created and
 * attached before anything is played.
 */
#include "app/audio/engine/AEAudioFile.h"
#include "app/audio/engine/AEAudioFilePlayerModule.h"
#include "app/audio/engine/AEHostTime.h"
#include "app/audio/engine/AELogStatus.h"
#include "app/audio/engine/AERenderCycle.h"
#include "tests/app/audio/engine/OfflineRender.h"
#include "tests/support/RealTimeTrap.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace vantle {
namespace {

using test::OfflineRender;
using test::processEventsUntil;
using test::TestBufferList;

// The test file's sample at frame n: exact in float, different at every frame.
float x(std::uint64_t n) { return float(n + 1) / 262144.0f; }

class AEAudioFilePlayerModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        AELogStatusResetRateLimitForTesting();
    }

    // Writes blocks of up to 4096 frames: 48000 frames make 11 full blocks and one of 2944. The
    // sample function receives the frame's number in the file, not in the block. With 0 frames the
    // loop never runs, which leaves a valid file without sound.
    std::string writeFile(const char* name, std::uint64_t frames, double rate = 48000,
                          const std::function<float(std::uint64_t)>& sample = x)
    {
        const std::string path = folder.filePath(name).toStdString();
        AEAudioFileError error;
        auto file = AEAudioFileCreateForWriting(path, 2, rate, 1, &error);  // AIFC float: exact
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and this
        // function returns a path.
        EXPECT_TRUE(file) << error.description;
        TestBufferList block(1, 4096);
        for (std::uint64_t done = 0; done < frames;) {
            const auto n = std::uint32_t(std::min<std::uint64_t>(4096, frames - done));
            for (std::uint32_t i = 0; i < n; ++i) block.at(0, i) = sample(done + i);
            EXPECT_EQ(file->write(block.list(), n), 0);
            done += n;
        }
        EXPECT_EQ(file->close(), 0);
        return path;
    }

    // May be called again within a test: the file is rewritten and a new player replaces the old
    // one. The render block holds the old player's address until attach() puts in the new one, so
    // no cycle may run in between.
    void load(std::uint64_t frames, double rate = 48000)
    {
        AEAudioFileError error;
        player = AEAudioFilePlayerModule::create(&render.renderer, writeFile("tone.aifc", frames, rate), &error);
        ASSERT_TRUE(player) << error.description;
        attach();
    }

    void attach()
    {
        AEAudioFilePlayerModule* module = player.get();
        // The block keeps a plain pointer, so the player has to live as long as cycles are
        // rendered with this block.
        render.setBlock([module](const AERenderCycle* cycle) {
            AEModuleRunProcess(module, cycle);
            AERenderCycleOutput(cycle, 1);
        });
        player->setCompletionBlock([this] { ++completions; });
    }

    // Counts from the start of the next cycle to be rendered, not from the present moment. For
    // example, 2 * 512 / 48000.0 is the start of the third cycle from now. Ticks are unsigned, so
    // a negative offset is turned positive and subtracted.
    AudioTimeStamp hostTimeIn(double seconds) const
    {
        const std::uint64_t now = render.nextHostTime();
        return AETimeStampFromHostTicks(seconds >= 0 ? now + AEHostTicksFromSeconds(seconds)
                                                     : now - AEHostTicksFromSeconds(-seconds));
    }

    // Holds everything since the renderer was made. A test that looks at a later part notes
    // render.frames() first and counts from there.
    const std::vector<float>& out() const { return render.channel(0); }

    QTemporaryDir folder;
    OfflineRender render{48000, 1};
    // Declared after the renderer and so destroyed before it, as the player was created with the
    // renderer's address.
    std::unique_ptr<AEAudioFilePlayerModule> player;
    int completions = 0;
};

TEST_F(AEAudioFilePlayerModuleTest, UnloadableFilesGiveClearErrors)
{
    writeFile("empty.aifc", 0);
    QFile garbage(folder.filePath("garbage.wav"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(3000, '\x33'));
    garbage.close();
    struct Case {
        const char* name;
        const char* description;
        // In this table 0 is not an expected code: it means that the code only has to differ from
        // 0.
        OSStatus code;
    } cases[] = {
        {"empty.aifc", "This audio file is empty", -50},
        {"missing.aifc", "Couldn't open the audio file", -43},
        {"garbage.wav", "Couldn't open the audio file", 0},
    };
    for (const Case& c : cases) {
        AEAudioFileError error;
        EXPECT_FALSE(AEAudioFilePlayerModule::create(&render.renderer, folder.filePath(c.name).toStdString(), &error));
        EXPECT_EQ(error.description, c.description) << c.name;
        if (c.code != 0) EXPECT_EQ(error.code, c.code) << c.name;
        else EXPECT_NE(error.code, 0) << c.name;
    }
}

TEST_F(AEAudioFilePlayerModuleTest, AZeroStartPlaysFromTheNextCycleWithAFadeIn)
{
    load(48000);
    player->setMicrofadeFrames(32);
    render.cycle(512);  // idle: silent
    player->playAtTime(AETimeStampZero);
    render.cycle(512);
    // The first 512 frames come from the idle cycle, so the file's frame 0 is at output frame 512.
    for (std::uint32_t k = 0; k < 512; ++k) ASSERT_EQ(out()[k], 0.0f);
    for (std::uint32_t k = 0; k < 512; ++k) {
        // The gain climbs from 0 at the first frame to 1 at frame 32; frame 8 plays at a quarter.
        const float gain = k < 32 ? float(k) / 32.0f : 1.0f;
        ASSERT_NEAR(out()[512 + k], x(k) * gain, 1e-7) << k;
    }
    EXPECT_TRUE(player->playing());
}

TEST_F(AEAudioFilePlayerModuleTest, TheBeginBlockRunsOnceOnTheMainThreadWhenAudioStarts)
{
    load(48000);
    // Without a completion block, and with looping on, the begin block is the only thing left to
    // report. That is why hasMainThreadEndpoint() is true before it has run and false afterwards.
    player->setCompletionBlock({});
    player->setLoop(true);
    int begins = 0;
    const auto mainThread = std::this_thread::get_id();
    // The start of the third cycle, so the two cycles rendered first must not set off the block.
    player->playAtTime(hostTimeIn(2 * 512 / 48000.0), [&] {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        ++begins;
    });
    EXPECT_TRUE(player->hasMainThreadEndpoint());
    render.cycles(2, 512);  // before the start time
    QCoreApplication::processEvents();
    EXPECT_EQ(begins, 0);
    render.cycle(512);
    ASSERT_TRUE(processEventsUntil([&] { return begins == 1; }));
    // More cycles and another round of events would bring out a second call.
    render.cycles(3, 512);
    QCoreApplication::processEvents();
    EXPECT_EQ(begins, 1);
    // Looping with no completion block: nothing more to tell the main thread.
    EXPECT_FALSE(player->hasMainThreadEndpoint());
}

TEST_F(AEAudioFilePlayerModuleTest, ATimedStartBeginsAtItsFrameInsideACycle)
{
    load(48000);
    // 10 ms into the second cycle: frame 480 of it.
    player->playAtTime(hostTimeIn(512.0 / 48000 + 0.010));
    render.cycles(2, 512);
    for (std::uint32_t k = 0; k < 512 + 480; ++k) ASSERT_EQ(out()[k], 0.0f) << k;
    // Only 32 frames of the second cycle remain after the start, and the next cycle goes on with
    // file frame 32. No fade was set, so the first frames come at full level.
    for (std::uint32_t k = 0; k < 32; ++k) ASSERT_EQ(out()[512 + 480 + k], x(k)) << k;
    render.cycle(512);
    EXPECT_EQ(out()[1024], x(32));
}

TEST_F(AEAudioFilePlayerModuleTest, ALateStartCatchesUpWithTheRequestedTime)
{
    // The player's time runs on from its last cycle by the clock, so it is ahead of what it
    // played by at most the time this test has taken since the render began.
    QElapsedTimer running;
    running.start();
    load(96000);
    // The start lies one second back, so the first 48000 frames are skipped. The file is two
    // seconds long to have sound left after them.
    player->playAtTime(hostTimeIn(-1.0));
    render.cycles(2, 512);
    for (std::uint32_t k = 0; k < 1024; ++k) ASSERT_EQ(out()[k], x(48000 + k)) << k;
    // One second skipped plus 1024 frames played is about 1.021 s. The upper limit also allows for
    // the clock time the test has used.
    const double played = 1.0 + 1024 / 48000.0;
    const double time = player->currentTime();
    EXPECT_GE(time, played - 0.05);
    EXPECT_LE(time, played + running.elapsed() / 1000.0 + 0.05);
}

TEST_F(AEAudioFilePlayerModuleTest, ARegionFadesOverItsLastFramesAndCompletesOnce)
{
    load(48000);
    player->setMicrofadeFrames(32);
    player->setRegionStartTime(0.1);
    player->setRegionDuration(0.05);  // 2400 frames from frame 4800
    player->playAtTime(AETimeStampZero);
    // 4096 frames are rendered and the region has 2400, so it ends within the fifth cycle and the
    // rest must be silent.
    render.cycles(8, 512);
    for (std::uint32_t j = 0; j < 2400; ++j) {
        float gain = 1.0f;
        if (j < 32) gain = float(j) / 32.0f;
        // The fade-out lies inside the region and does not lengthen it: the gain is 1 at frame
        // 2368, one half at 2384 and 1/32 at the last frame, 2399.
        if (j >= 2368) gain = 1.0f - float(j - 2368) / 32.0f;
        ASSERT_NEAR(out()[j], x(4800 + j) * gain, 1e-7) << j;
    }
    for (std::size_t j = 2400; j < render.frames(); ++j) ASSERT_EQ(out()[j], 0.0f) << j;
    EXPECT_FALSE(player->playing());
    ASSERT_TRUE(processEventsUntil([this] { return completions > 0; }));
    // Cycles after the end must not bring a second completion.
    render.cycles(4, 512);
    QCoreApplication::processEvents();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(player->hasMainThreadEndpoint());
    EXPECT_NEAR(player->currentTime(), 0.1, 1e-9);  // back at the region start

    // Played again, it starts from the region's start.
    player->playAtTime(AETimeStampZero);
    const std::size_t start = render.frames();
    render.cycle(512);
    // Frame 100 is past the 32 frames of the new fade-in, so the sample is exact: 4800 + 100.
    EXPECT_EQ(out()[start + 100], x(4900));
}

TEST_F(AEAudioFilePlayerModuleTest, StopFadesOutAndThenCompletes)
{
    // Covers a stop with a fade and one without. The counter belongs to the fixture, so it is
    // cleared for each pass.
    for (std::uint32_t fade : {64u, 0u}) {
        SCOPED_TRACE(fade);
        completions = 0;
        load(48000);
        player->setLoop(true);
        player->setMicrofadeFrames(fade);
        player->playAtTime(AETimeStampZero);
        render.cycles(3, 512);
        const std::size_t from = render.frames();
        player->stop();
        // stop() only asks for the end. The player counts as playing until the next cycle has
        // carried it out, even with no fade.
        EXPECT_TRUE(player->playing());
        render.cycle(512);
        for (std::uint32_t k = 0; k < 512; ++k) {
            // Three cycles put the playhead at frame 1536, where the fade begins. With a fade of 0
            // the condition is false for every k, so nothing is divided by zero and the whole
            // cycle is silent.
            const float gain = k < fade ? 1.0f - float(k) / float(fade) : 0.0f;
            ASSERT_NEAR(out()[from + k], x(1536 + k) * gain, 1e-7) << k;
        }
        EXPECT_FALSE(player->playing());
        ASSERT_TRUE(processEventsUntil([this] { return completions == 1; }));
    }
}

TEST_F(AEAudioFilePlayerModuleTest, StopBeforeAFutureStartCompletesAtOnceWithoutRendering)
{
    load(48000);
    player->playAtTime(hostTimeIn(1.0));
    render.cycle(512);
    player->stop();
    // Nothing has sounded yet, so the completion block runs inside stop() itself, with no cycle
    // and no event needed.
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(player->playing());
    // 101 cycles are 51712 frames, beyond the 48000 at which playback would have started, so a
    // start left pending would be heard.
    render.cycles(100, 512);
    for (float sample : out()) ASSERT_EQ(sample, 0.0f);
    QCoreApplication::processEvents();
    EXPECT_EQ(completions, 1);
}

TEST_F(AEAudioFilePlayerModuleTest, ALoopingRegionRepeatsAndItsTimeStaysInside)
{
    load(48000);
    player->setLoop(true);
    player->setRegionStartTime(0.01);
    player->setRegionDuration(0.01);  // 480 frames from frame 480
    player->playAtTime(AETimeStampZero);
    // The region of 480 frames is shorter than a cycle, so playback wraps within every cycle. The
    // time must stay below the region's end, which belongs to the next pass.
    for (int i = 0; i < 8; ++i) {
        render.cycle(512);
        const double t = player->currentTime();
        EXPECT_GE(t, 0.01);
        EXPECT_LT(t, 0.02);
    }
    // Output frame 480 is file frame 480 again, with no gap or repeated sample at the seam.
    for (std::uint32_t j = 0; j < 8 * 512; ++j) ASSERT_EQ(out()[j], x(480 + j % 480)) << j;
    EXPECT_TRUE(player->playing());
    EXPECT_EQ(completions, 0);
}

TEST_F(AEAudioFilePlayerModuleTest, RegionsAreClampedToTheFile)
{
    load(48000);
    // The file is 1 second long: a start of 10 becomes 1.0, which leaves a region of no length,
    // and a negative start becomes 0.
    player->setRegionStartTime(10);
    EXPECT_DOUBLE_EQ(player->regionStartTime(), 1.0);
    EXPECT_DOUBLE_EQ(player->regionDuration(), 0.0);
    player->setRegionStartTime(-3);
    EXPECT_DOUBLE_EQ(player->regionStartTime(), 0.0);
    player->setRegionDuration(5);
    EXPECT_DOUBLE_EQ(player->regionDuration(), 1.0);
    // Half a second is frame 24000, and a play request after this starts there and not at the
    // region's start.
    player->setCurrentTime(0.5);
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.5);
    player->playAtTime(AETimeStampZero);
    render.cycle(64);
    EXPECT_EQ(out()[0], x(24000));
}

TEST_F(AEAudioFilePlayerModuleTest, PlayingDuringAStopFadeCancelsTheStopAndFadesInAgain)
{
    load(48000);
    player->setLoop(true);
    player->setMicrofadeFrames(64);
    player->playAtTime(AETimeStampZero);
    render.cycles(2, 512);
    player->stop();
    render.cycle(32);  // half of the fade-out
    // The playhead stands at 2 * 512 + 32 = 1056. Playback goes on from there with the gain
    // starting at 0 again, not at the half level the fade-out had reached.
    player->playAtTime(AETimeStampZero);
    const std::size_t from = render.frames();
    render.cycle(512);
    for (std::uint32_t k = 0; k < 64; ++k) ASSERT_NEAR(out()[from + k], x(1056 + k) * float(k) / 64.0f, 1e-7) << k;
    EXPECT_EQ(out()[from + 100], x(1156));
    // Enough cycles for a stop that was still pending to take effect and complete.
    render.cycles(4, 512);
    EXPECT_TRUE(player->playing());
    QCoreApplication::processEvents();
    EXPECT_EQ(completions, 0);
}

TEST_F(AEAudioFilePlayerModuleTest, ALongFileIsStreamedFromADecodeThread)
{
    // One second longer than what is preloaded, so the player has to stream it.
    const auto frames = std::uint64_t((AEAudioFilePlayerUnit::preloadSeconds + 1) * 48000);
    load(frames);
    player->playAtTime(AETimeStampZero);
    // More than the decode ring holds, waiting for the decoder between cycles as real time would.
    render.cycles(300, 512, [this] { player->playerUnit()->waitUntilBufferedForTesting(); });
    for (std::uint32_t j = 0; j < 300 * 512; ++j) ASSERT_EQ(out()[j], x(j)) << j;
    // The exact samples above depend on the decoder keeping ahead; no underrun confirms that it
    // did.
    EXPECT_EQ(player->playerUnit()->underruns(), 0u);

    // Moving the playhead streams from there.
    player->setCurrentTime(30.0);
    // Data for the new position has to be decoded before the next cycle can play it.
    player->playerUnit()->waitUntilBufferedForTesting();
    const std::size_t from = render.frames();
    render.cycle(512);
    EXPECT_EQ(out()[from], x(30 * 48000));
}

TEST_F(AEAudioFilePlayerModuleTest, AStreamedFileCutShortWhilePlayingLoopsWhatIsLeftAndTheMixGoesOn)
{
    const auto frames = std::uint64_t((AEAudioFilePlayerUnit::preloadSeconds + 1) * 48000);
    load(frames);
    player->setLoop(true);
    player->playAtTime(AETimeStampZero);
    // Playback is under way with decoded sound waiting when the file is cut.
    render.cycles(10, 512, [this] { player->playerUnit()->waitUntilBufferedForTesting(); });
    // Another program truncates the file under the player.
    QFile file(folder.filePath("tone.aifc"));
    ASSERT_TRUE(file.resize(4096));
    // 4 seconds at 48000 frames are 375 cycles.
    const int cycles = int(4 * 48000 / 512);  // past what the decode ring held
    render.cycles(cycles, 512, [this] { player->playerUnit()->waitUntilBufferedForTesting(); });
    EXPECT_EQ(render.frames(), std::size_t(10 + cycles) * 512);
    // The last second holds only what the cut file still has (its first 1024 frames at most).
    for (std::size_t j = render.frames() - 48000; j < render.frames(); ++j) {
        // Undoes the scaling of the test samples, so a played frame n shows up as the whole number
        // n + 1. Anything but silence or 1 to 1024 would be sound that the cut file no longer has.
        const float frame = out()[j] * 262144.0f;
        ASSERT_TRUE(frame == 0.0f || (frame == std::round(frame) && frame >= 1 && frame <= 1024)) << j << " " << frame;
    }
    EXPECT_EQ(player->playerUnit()->underruns(), 0u);
    EXPECT_TRUE(player->playing());
    // The shortened file must not keep the player from stopping: with no fade set, one cycle is
    // enough.
    player->stop();
    render.cycle(512);
    EXPECT_FALSE(player->playing());
}

TEST_F(AEAudioFilePlayerModuleTest, AFileOfAnotherRateIsResampled)
{
    AEAudioFileError error;
    const std::string path =
        writeFile("sine.aifc", 44100, 44100, [](std::uint64_t n) { return float(0.5 * std::sin(2 * M_PI * 1000.0 * double(n) / 44100)); });
    player = AEAudioFilePlayerModule::create(&render.renderer, path, &error);
    ASSERT_TRUE(player) << error.description;
    attach();
    player->playAtTime(AETimeStampZero);
    // 51200 frames, more than the 48000 that one second of sound takes, so the file plays to its
    // end.
    render.cycles(100, 512);
    int crossings = 0;
    // A 1 kHz tone changes sign twice per period, so 24000 frames, or 500 periods, give 1000
    // changes. Played without resampling, the tone would be higher and give about 1088.
    for (std::size_t j = 2000; j < 26000; ++j) crossings += (out()[j - 1] < 0) != (out()[j] < 0);
    EXPECT_NEAR(crossings, 1000, 3);  // 0.5 s of a 1 kHz tone
    ASSERT_TRUE(processEventsUntil([this] { return completions == 1; }));
    // Counts the frames that are not zero: one second of sound should fill about 48000 output
    // frames, though the file has 44100.
    EXPECT_NEAR(double(render.frames() - std::size_t(std::count(out().begin(), out().end(), 0.0f))), 48000, 600);
}

TEST_F(AEAudioFilePlayerModuleTest, RenderingNeitherAllocatesNorLocks)
{
    // The first length is preloaded and the second streamed, so both ways of reading are rendered
    // under the trap.
    for (const double seconds : {1.0, AEAudioFilePlayerUnit::preloadSeconds + 1}) {
        SCOPED_TRACE(seconds);
        load(std::uint64_t(seconds * 48000));
        player->setMicrofadeFrames(32);
        player->setRegionDuration(0.5);
        // A start 0.1 s late in a region of 0.5 s leaves 0.4 s, or 37.5 cycles. The 60 cycles
        // therefore cover catching up, the fade and the end of the region.
        player->playAtTime(hostTimeIn(-0.1));
        test::RealTimeTrap trap;
        for (int i = 0; i < 60; ++i) {
            // Waiting for the decoder may block, so it stays outside the rendering call that is
            // given the trap.
            player->playerUnit()->waitUntilBufferedForTesting();
            render.cycle(512, &trap);
        }
        EXPECT_EQ(trap.violations(), 0) << trap.firstViolation();
        EXPECT_FALSE(player->playing());
    }
}

} // namespace
} // namespace vantle
