/*
 * Plays generated movies through MoviePlayer and checks its clock, pictures, seeks, end time and
 * sound delivery. The movies are made once for the suite and shared through a static pointer,
 * while a test opens players of its own. Playback and seeks finish outside the test's own flow, so
 * a test spins the event loop until a condition holds or a time limit in milliseconds runs out.
 * Expected colours come from movieSegmentColours, where one entry covers ten frames at 30 frames
 * per second.
 */
#include "platform/media/MoviePlayer.h"

#include "tests/platform/media/GeneratedMovies.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

using namespace vantle;
using namespace vantle::test;

namespace {

// Dereferences the frame unchecked, so a null reference has to be ruled out before the call.
std::uint32_t centrePixel(const PixelBufferRef& frame)
{
    return frame->imageView().pixel(frame->width() / 2, frame->height() / 2);
}

// Waits (spinning the event loop) for a seek's completion, which runs on the worker.
void seekAndWait(MoviePlayer& player, double seconds)
{
    // Atomic because the worker sets it while this thread polls it.
    std::atomic<bool> done{false};
    player.seek(seconds, [&] { done = true; });
    // A failed ASSERT leaves just this helper; the calling test carries on with its next
    // statement.
    ASSERT_TRUE(spinUntil([&] { return done.load(); }, 20000));
}

class MoviePlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Held by a static pointer because gtest runs this before any fixture object exists.
        movies = new GeneratedMovies;
        ASSERT_TRUE(movies->makeColourMovie("colours.mp4"));
        ASSERT_TRUE(movies->makeSoundOnly("sound.m4a"));
    }
    static void TearDownTestSuite()
    {
        delete movies;
        movies = nullptr;
    }
    static GeneratedMovies* movies;
};

GeneratedMovies* MoviePlayerTest::movies = nullptr;

} // namespace

TEST_F(MoviePlayerTest, opensStoppedWithTheFirstPictureReady)
{
    const auto player = MoviePlayer::open(movies->path("colours.mp4"));
    EXPECT_FALSE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->currentTime(), 0);
    const PixelBufferRef first = player->frameAt(0);
    ASSERT_TRUE(first);
    EXPECT_TRUE(colourNear(centrePixel(first), 0xFF0000));
    EXPECT_FALSE(player->reachedEnd());
}

TEST_F(MoviePlayerTest, playsPicturesInOrderUntilTheDecoderEnds)
{
    const auto player = MoviePlayer::open(movies->path("colours.mp4"));
    // At rate 4 the 3 s take about 0.75 s of real time.
    player->play(4);   // 3 s of movie, quickly
    double previous = -1;
    int distinct = 0;
    ASSERT_TRUE(spinUntil(
        [&] {
            const double now = player->currentTime();
            if (const PixelBufferRef frame = player->frameAt(now)) {
                const double shown = frame->presentationTime().seconds();
                // Equality is allowed because several polls can land on the same picture.
                EXPECT_GE(shown, previous);
                // A picture must not appear before its time; the margin absorbs rounding in the
                // timestamps.
                EXPECT_LE(shown, now + 1e-6);
                // Adds 1 for a later timestamp and 0 for a repeat. The first picture counts too,
                // since previous starts at -1.
                distinct += shown > previous;
                previous = shown;
            }
            return player->reachedEnd();
        },
        30000));
    // The bound is low because polling at rate 4 may pass over many of the 90 pictures.
    EXPECT_GT(distinct, 3);
    // The clock halts at the end of the last picture, which stays shown.
    const double end = player->currentTime();
    // Frame 89 starts at 89/30, about 2.967 s, and lasts 1/30 s, which gives 3.0; one frame of
    // slack is allowed.
    EXPECT_NEAR(end, 3.0, 1.0 / 30 + 1e-6);
    EXPECT_TRUE(player->isAtEnd(end));
    EXPECT_FALSE(player->isAtEnd(end - 0.1));
    const PixelBufferRef last = player->frameAt(end);
    ASSERT_TRUE(last);
    EXPECT_NEAR(last->presentationTime().seconds(), 89 / 30.0, 1e-4);
    EXPECT_TRUE(colourNear(centrePixel(last), 0x808080));
}

TEST_F(MoviePlayerTest, seeksExactlyAndAgainAfterTheEnd)
{
    const auto player = MoviePlayer::open(movies->path("colours.mp4"));
    struct Case {
        double target;
        int frame;
    };
    // The frame is the target times 30, rounded down: 0.7 gives 21, and 2.95 gives 88.5, so 88.
    // The targets jump both back and forth, so a seek cannot rely on simply decoding onwards.
    const Case cases[] = {{2.0, 60}, {0.7, 21}, {2.95, 88}, {0.0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        seekAndWait(*player, c.target);
        EXPECT_DOUBLE_EQ(player->currentTime(), c.target);
        const PixelBufferRef frame = player->frameAt(c.target);
        ASSERT_TRUE(frame);
        EXPECT_NEAR(frame->presentationTime().seconds(), c.frame / 30.0, 1e-4);
        EXPECT_TRUE(colourNear(centrePixel(frame), movieSegmentColours[size_t(c.frame / 10)].rgb));
    }
    // Played to the end, a seek back starts it over (the loop action's path). Held there,
    // so that the picture asked for is not one the running clock has already passed.
    player->play(8);
    ASSERT_TRUE(spinUntil([&] { return player->reachedEnd(); }, 30000));
    player->pause();
    seekAndWait(*player, 1.0);
    // The seek has to clear the end state as well as move the clock.
    EXPECT_FALSE(player->reachedEnd());
    EXPECT_TRUE(colourNear(centrePixel(player->frameAt(1.0)), movieSegmentColours[3].rgb));
}

TEST_F(MoviePlayerTest, forwardEndTimeHaltsPlaybackThere)
{
    const auto player = MoviePlayer::open(movies->path("colours.mp4"));
    player->setForwardEndTime(1.0);
    player->play(4);
    ASSERT_TRUE(spinUntil([&] { return player->reachedEnd(); }, 30000));
    // Compared exactly: the clock must rest on the end time itself, not on whatever moment the
    // poll noticed it.
    EXPECT_DOUBLE_EQ(player->currentTime(), 1.0);
}

TEST_F(MoviePlayerTest, deliversSoundAt48kStereoAndVarispeedHalvesItAtDoubleRate)
{
    struct Case {
        double rate;
        double framesPerMediaSecond;
    };
    // At double rate one media second lasts half a real second, so 48000 frames per second of
    // output leave 24000 for it.
    for (const Case c : {Case{1, 48000}, Case{2, 24000}}) {
        SCOPED_TRACE(c.rate);
        const auto player = MoviePlayer::open(movies->path("colours.mp4"));
        std::mutex mutex;
        double soundFrames = 0;
        double lastStart = -1;
        bool ordered = true;
        player->setAudioSink([&](const float*, int frames, double seconds) {
            std::lock_guard lock(mutex);
            // Strictly increasing start times also rule out a block delivered twice.
            ordered &= seconds > lastStart;
            lastStart = seconds;
            // The window spans one media second away from the start. Waiting below until a block
            // starts at 2.0 or later ensures the window has been passed. The 5% tolerance is 2400
            // frames at rate 1, a little over two blocks.
            if (seconds >= 0.5 && seconds < 1.5) soundFrames += frames;
        });
        player->play(c.rate);
        ASSERT_TRUE(spinUntil(
            [&] {
                std::lock_guard lock(mutex);
                return lastStart >= 2.0;
            },
            30000));
        player->pause();
        std::lock_guard lock(mutex);
        EXPECT_TRUE(ordered);
        // One media second of sound, counted by its blocks (a block is ~21 ms).
        EXPECT_NEAR(soundFrames, c.framesPerMediaSecond, c.framesPerMediaSecond * 0.05);
    }
}

TEST_F(MoviePlayerTest, soundOnlyMoviePlaysToItsEndWithoutPictures)
{
    const auto player = MoviePlayer::open(movies->path("sound.m4a"));
    std::atomic<int> blocks{0};
    player->setAudioSink([&](const float*, int, double) { ++blocks; });
    player->play(8);
    ASSERT_TRUE(spinUntil([&] { return player->reachedEnd(); }, 30000));
    // Shows that the end was reached by playing the sound, not by stopping at once for want of
    // pictures.
    EXPECT_GT(blocks.load(), 10);
    EXPECT_EQ(player->frameAt(0.5), nullptr);
}

TEST_F(MoviePlayerTest, releasingAPlayingPlayerStopsItsWorker)
{
    auto player = MoviePlayer::open(movies->path("colours.mp4"));
    std::atomic<int> blocks{0};
    player->setAudioSink([&](const float*, int, double) { ++blocks; });
    player->play(1);
    // Waits for a first block so that the player is released while sound is really being
    // delivered.
    ASSERT_TRUE(spinUntil([&] { return blocks.load() > 0; }, 20000));
    player.reset();   // must neither hang nor call the sink afterwards
    // Read after the release, so blocks delivered up to then are allowed. Spinning the events next
    // gives a queued delivery the chance to show itself as a higher count.
    const int after = blocks.load();
    spinEvents();
    EXPECT_EQ(blocks.load(), after);
}
