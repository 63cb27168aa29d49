/*
 * Plays short generated movies through MovieFramePublisher and checks the pictures, times and
 * state it publishes. A test makes a publisher from a media item, calls load() and waits for its
 * completion, then runs the event loop while the publisher advances, reading frames on the render
 * queue as the renderer would. The item's follow action decides what happens at the end of the
 * movie: pause, loop, or stop the presenting host. The movie files are made once for the suite and
 * shared, so tests that need a document folder create one under a name of their own.
 */
#include "app/sources/MovieFramePublisher.h"

#include "app/audio/AudioRouter.h"
#include "app/model/MediaItem.h"
#include "app/sources/MovieAudioRouting.h"
#include "app/render/RenderQueue.h"
#include "app/shell/Presentation.h"
#include "app/shell/PresentingHost.h"
#include "tests/platform/media/GeneratedMovies.h"
#include "tests/support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <atomic>

using namespace vantle;
using namespace vantle::test;

namespace {

// The default rate of 4 brings the three-second movie to its end in about 0.75 s. Tests that must
// act while it still plays pass a lower rate or the loop action.
std::shared_ptr<MediaItem> itemFor(const QString& filename, std::optional<QUrl> url,
                                   MediaItemFollowAction follow = MediaItemFollowAction::pause, float rate = 4.0f)
{
    return std::make_shared<MediaItem>(filename, QStringLiteral("public.mpeg-4"), std::nullopt, nullptr, false,
                                       std::move(url), false, MediaTime::zero(), follow, 0.7f, rate, 0.8f);
}

// The frame the render queue would read now.
PixelBufferRef frameOnRenderQueue(MovieFramePublisher& publisher)
{
    PixelBufferRef frame;
    // The call waits for the block, so the local can be captured by reference and holds the frame
    // on return. It is null when the publisher has no picture to show.
    renderQueue().sync([&] { frame = publisher.nextPixelBuffer(); });
    return frame;
}

// The frame must not be null; callers assert that first. For a 320x240 picture this reads pixel
// (160, 120), well away from the borders between picture and bars.
std::uint32_t centrePixel(const PixelBufferRef& frame)
{
    return frame->imageView().pixel(frame->width() / 2, frame->height() / 2);
}

struct Loaded {
    bool done = false;
    // Empty after a successful load, but also when there was nothing to open, so tests of the
    // second case look at hasPlayer() as well.
    std::optional<QString> error;
};

Loaded loadAndWait(MovieFramePublisher& publisher, const std::optional<QUrl>& documentURL = std::nullopt)
{
    Loaded result;
    publisher.load(documentURL, [&](const std::optional<QString>& error) {
        result.done = true;
        result.error = error;
    });
    // Events keep running during the wait, and the completion writes into the local result, which
    // is why the function stays here until it has come.
    EXPECT_TRUE(spinUntil([&] { return result.done; }, 30000));
    return result;
}

class MovieFramePublisherTest : public ::testing::Test {
protected:
    // Making movies is slow, so the suite shares one set. The order matters: the rotated movie is
    // made from colours.mp4, which must exist by then.
    static void SetUpTestSuite()
    {
        movies = new GeneratedMovies;
        ASSERT_TRUE(movies->makeColourMovie("colours.mp4"));
        // The streams are copied, not encoded again, and just the rotation tag is added. The
        // stored picture therefore stays 320x240, and the turn has to be taken from the metadata.
        ASSERT_TRUE(movies->make("rotated.mp4", {"-i", movies->path("colours.mp4"), "-c", "copy",
                                                 "-metadata:s:v:0", "rotate=90"}));
        ASSERT_TRUE(movies->makeSoundOnly("sound.m4a"));
        ASSERT_TRUE(movies->writeBytes("notes.mp4", "not a movie"));
    }
    static void TearDownTestSuite()
    {
        delete movies;
        movies = nullptr;
    }
    static QUrl url(const QString& name) { return QUrl::fromLocalFile(movies->path(name)); }
    static GeneratedMovies* movies;
};

GeneratedMovies* MovieFramePublisherTest::movies = nullptr;

struct RecordingHost : PresentingHost {
    int stops = 0;
    void stop(std::function<void()> done) override
    {
        ++stops;
        // The continuation may be empty, and calling an empty std::function throws. Running it at
        // once tells the caller that the stop is complete.
        if (done) done();
    }
    std::shared_ptr<Presentable> presentable() const override { return nullptr; }
};

} // namespace

TEST(MovieFramePublisherTransformTest, placesThePictureInTheProgramFrame)
{
    struct Case {
        const char* what;
        AffineTransform preferred;
        QSizeF size;
        // Program-frame points and where in the picture they land (both normalised).
        QPointF program, picture;
    };
    // Points run from the program frame to the picture. A 4:3 picture fills (4/3)/(16/9) = 0.75 of
    // the width, which leaves bars of 0.125, so its edges are at 0.125 and 0.875. At 2.4:1 the
    // height filled is 1.778/2.4 = 0.741 and the picture starts at about 0.13. Turning upside down
    // by scale(-1, -1) alone would send 0.25 to -0.25; the result has to be moved back into the
    // unit square, giving 0.75.
    const Case cases[] = {
        {"16:9 untouched", {}, {1920, 1080}, {0.25, 0.75}, {0.25, 0.75}},
        {"4:3 pillarboxed, left edge", {}, {1440, 1080}, {0.125, 0.5}, {0, 0.5}},
        {"4:3 pillarboxed, right edge", {}, {1440, 1080}, {0.875, 0.5}, {1, 0.5}},
        {"wider than 16:9 letterboxed", {}, {2400, 1000}, {0.5, 0.5 - 0.5 * (1920.0 / 1080) / 2.4}, {0.5, 0}},
        {"upside down covers the unit square", AffineTransform::scale(-1, -1), {1920, 1080}, {0.25, 0.25}, {0.75, 0.75}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AffineTransform t = MovieFramePublisher::videoTransformFor(c.preferred, c.size);
        double x, y;
        t.apply(c.program.x(), c.program.y(), x, y);
        EXPECT_NEAR(x, c.picture.x(), 1e-12);
        EXPECT_NEAR(y, c.picture.y(), 1e-12);
    }
    // Compared exactly, without a tolerance: a 16:9 picture with no transform of its own must give
    // the identity itself, not something close to it.
    EXPECT_EQ(MovieFramePublisher::videoTransformFor({}, {1920, 1080}), AffineTransform::identity());
}

TEST_F(MovieFramePublisherTest, answersAsAPresentable)
{
    const auto publisher = MovieFramePublisher::make(itemFor("colours.mp4", url("colours.mp4")));
    // A second publisher of the same file: the identifier starts with the file name but has to
    // differ between the two, so the name alone does not identify a presentation.
    const auto other = MovieFramePublisher::make(itemFor("colours.mp4", url("colours.mp4")));
    EXPECT_TRUE(publisher->presentationIdentifier().startsWith("colours.mp4"));
    EXPECT_NE(publisher->presentationIdentifier(), other->presentationIdentifier());
    EXPECT_EQ(publisher->title(), "Video");
    EXPECT_FALSE(publisher->shareName());
    EXPECT_FALSE(publisher->needsTextureCopy());
    EXPECT_FALSE(publisher->disablesPencilLayer());
    EXPECT_FALSE(publisher->savedZoom());
    EXPECT_TRUE(publisher->paused.get());
    EXPECT_EQ(frameOnRenderQueue(*publisher), nullptr);
    // No player yet: a rate is not stored.
    publisher->setPlaybackRate(2);
    // Neither the 2 just set nor the item's own 4 is in force; the item's rate is taken over by
    // load().
    EXPECT_EQ(publisher->playbackRate.get(), 1.0f);
}

TEST_F(MovieFramePublisherTest, playsToTheDecodersEndAndPausesThere)
{
    const auto publisher = MovieFramePublisher::make(itemFor("colours.mp4", url("colours.mp4")));
    LogCapture log;
    const Loaded loaded = loadAndWait(*publisher);
    ASSERT_FALSE(loaded.error);
    EXPECT_TRUE(log.contains("Start playing now"));
    // Checked without running more events: by the time the completion comes, the movie is already
    // playing.
    EXPECT_FALSE(publisher->paused.get());
    EXPECT_EQ(publisher->size.get(), QSizeF(320, 240));
    EXPECT_EQ(publisher->playbackRate.get(), 4.0f);
    // The item stores a float, and 0.8f widened to double is not equal to 0.8, so the expected
    // value is widened the same way.
    EXPECT_EQ(publisher->opacity(), std::optional<double>(0.8f));
    ASSERT_TRUE(publisher->duration.get());
    EXPECT_NEAR(publisher->duration.get()->seconds(), 3.0, 0.1);
    EXPECT_EQ(publisher->currentURL(), url("colours.mp4"));
    EXPECT_EQ(publisher->videoTransform(), AffineTransform::identity().concatenating(
                                               MovieFramePublisher::videoTransformFor({}, {320, 240})));

    // Lower than the time of the first frame, so that frame passes the order check.
    double previous = -1;
    bool ordered = true;
    ASSERT_TRUE(spinUntil(
        [&] {
            if (const PixelBufferRef frame = frameOnRenderQueue(*publisher)) {
                // Equal times are allowed because the same frame can be read more than once
                // between two steps of the movie; a step backwards is not.
                ordered &= frame->presentationTime().seconds() >= previous;
                previous = frame->presentationTime().seconds();
            }
            return publisher->paused.get();
        },
        30000));
    EXPECT_TRUE(ordered);
    // Follow action "pause": stopped on the last picture, at the end.
    const PixelBufferRef last = frameOnRenderQueue(*publisher);
    ASSERT_TRUE(last);
    EXPECT_TRUE(colourNear(centrePixel(last), 0x808080));
    ASSERT_TRUE(publisher->currentTime.get());
    EXPECT_NEAR(*publisher->currentTime.get(), 3.0, 0.05);
    EXPECT_NEAR(publisher->normalisedTime.get(), 1.0, 0.05);
}

TEST_F(MovieFramePublisherTest, loopsBackToTheStart)
{
    const auto publisher =
        MovieFramePublisher::make(itemFor("colours.mp4", url("colours.mp4"), MediaItemFollowAction::loop, 8.0f));
    // A low time alone proves nothing, since the movie also starts near zero. A loop counts once a
    // time above 2.5 s has been followed by one below 1 s.
    bool nearEnd = false, looped = false;
    // Subscribed before load() so that the times of the first pass are seen too; at rate 8 that
    // pass lasts less than 0.4 s.
    publisher->currentTime.sink(nullptr, [&](const std::optional<double>& t) {
        if (!t) return;
        if (*t > 2.5) nearEnd = true;
        if (nearEnd && *t < 1.0) looped = true;
    });
    ASSERT_FALSE(loadAndWait(*publisher).error);
    ASSERT_TRUE(spinUntil([&] { return looped; }, 30000));
    EXPECT_FALSE(publisher->paused.get());
    EXPECT_EQ(publisher->playbackRate.get(), 8.0f);
}

TEST_F(MovieFramePublisherTest, stopActionStopsThePresentationsHost)
{
    RecordingHost host;
    Presentation::shared().setCurrentPresentingHost(&host);
    const auto publisher =
        MovieFramePublisher::make(itemFor("colours.mp4", url("colours.mp4"), MediaItemFollowAction::stop, 8.0f));
    ASSERT_FALSE(loadAndWait(*publisher).error);
    EXPECT_TRUE(spinUntil([&] { return host.stops > 0; }, 30000));
    // The shared Presentation outlives the test and holds a plain pointer to the local host, so it
    // has to be cleared before the host goes.
    Presentation::shared().setCurrentPresentingHost(nullptr);
}

TEST_F(MovieFramePublisherTest, pausesAtAPauseMark)
{
    // With the loop action the end of the movie does not pause it, so the pause seen below can
    // come only from the mark.
    auto item = itemFor("colours.mp4", url("colours.mp4"), MediaItemFollowAction::loop, 1.0f);
    const auto metadata = std::make_shared<VideoMetadata>();
    item->videoMetadata = metadata;
    const auto publisher = MovieFramePublisher::make(item);
    // Marks set after the publisher was made count as well.
    metadata->pauses = QList<MediaTime>{MediaTime{30, 30, MediaTime::Valid, 0}};
    ASSERT_FALSE(loadAndWait(*publisher).error);
    ASSERT_TRUE(spinUntil([&] { return publisher->paused.get(); }, 30000));
    ASSERT_TRUE(publisher->currentTime.get());
    EXPECT_GE(*publisher->currentTime.get(), 0.9);
    // The pause may come somewhat after the mark, so the upper bound leaves half a second of room.
    EXPECT_LT(*publisher->currentTime.get(), 1.5);
}

TEST_F(MovieFramePublisherTest, scrubbingPausesAndShowsTheExactFrame)
{
    // At a quarter of normal speed the movie lasts about 12 s, so it is still playing when the
    // seek begins.
    const auto publisher = MovieFramePublisher::make(itemFor("colours.mp4", url("colours.mp4"), MediaItemFollowAction::pause, 0.25f));
    ASSERT_FALSE(loadAndWait(*publisher).error);
    const double duration = publisher->duration.get()->seconds();
    bool done = false;
    // The position is a fraction of the duration: 2 s of about 3 s is roughly 0.67.
    publisher->seek(2.0 / duration, [&] { done = true; });
    // The pause takes effect within the call, before the seek has finished.
    EXPECT_TRUE(publisher->paused.get());
    ASSERT_TRUE(spinUntil([&] { return done; }, 20000));
    EXPECT_DOUBLE_EQ(publisher->normalisedTime.get(), 2.0 / duration);
    const PixelBufferRef frame = frameOnRenderQueue(*publisher);   // the hop was queued before
    ASSERT_TRUE(frame);
    // The frame may lie up to a thirtieth of a second from the requested time, while
    // normalisedTime above has to be the requested value.
    EXPECT_NEAR(frame->presentationTime().seconds(), 2.0, 1.0 / 30);
    EXPECT_TRUE(colourNear(centrePixel(frame), movieSegmentColours[6].rgb));

    // Back five seconds from 2 s on a paused movie: the start, still paused.
    done = false;
    // 2 s minus 5 s would be -3 s; the target is held at zero, where the first colour, red, is
    // shown.
    publisher->skip(MediaTime::fromSeconds(-5, 30), [&] { done = true; });
    ASSERT_TRUE(spinUntil([&] { return done; }, 20000));
    EXPECT_TRUE(publisher->paused.get());
    const PixelBufferRef start = frameOnRenderQueue(*publisher);
    ASSERT_TRUE(start);
    EXPECT_NEAR(start->presentationTime().seconds(), 0.0, 1e-4);
    EXPECT_TRUE(colourNear(centrePixel(start), 0xFF0000));

    // A paused movie keeps a new rate for its next start.
    publisher->setPlaybackRate(2);
    EXPECT_EQ(publisher->playbackRate.get(), 2.0f);
}

TEST_F(MovieFramePublisherTest, opensTheFileBesideTheDocument)
{
    // A document is a folder here, with its movies in Media. The item has no URL, so the file can
    // be found only through the document's location and the item's file name.
    QDir document(movies->path("Show.vantle"));
    ASSERT_TRUE(document.mkpath("Media"));
    ASSERT_TRUE(QFile::copy(movies->path("colours.mp4"), document.filePath("Media/clip.mp4")));
    const auto publisher = MovieFramePublisher::make(itemFor("clip.mp4", std::nullopt));
    ASSERT_FALSE(loadAndWait(*publisher, QUrl::fromLocalFile(document.path())).error);
    EXPECT_TRUE(publisher->hasPlayer());
    EXPECT_EQ(publisher->currentURL(), QUrl::fromLocalFile(document.filePath("Media/clip.mp4")));

    // Neither a URL of its own nor a document: nothing is opened, and that is no error.
    const auto nowhere = MovieFramePublisher::make(itemFor("clip.mp4", std::nullopt));
    const Loaded loaded = loadAndWait(*nowhere);
    EXPECT_FALSE(loaded.error);
    EXPECT_FALSE(nowhere->hasPlayer());
}

TEST_F(MovieFramePublisherTest, theMoviesSoundIsNamedAfterTheOpenedFile)
{
    // A folder name not used by the other tests: the movies directory is shared, and QFile::copy
    // fails if the target already exists.
    QDir document(movies->path("Named.vantle"));
    ASSERT_TRUE(document.mkpath("Media"));
    ASSERT_TRUE(QFile::copy(movies->path("colours.mp4"), document.filePath("Media/opening.take2.mp4")));
    const auto publisher = MovieFramePublisher::make(itemFor("opening.take2.mp4", std::nullopt));
    AudioRouter* router = publisher->audioRouting()->router();
    ASSERT_NE(router, nullptr);
    // Nothing opened yet: the source has no file to name.
    EXPECT_EQ(router->source().details(), QString());

    int changes = 0;
    QObject::connect(&router->observable(), &ObservableObject::changed, [&] { ++changes; });
    ASSERT_FALSE(loadAndWait(*publisher, QUrl::fromLocalFile(document.path())).error);
    EXPECT_EQ(router->source().name(), QStringLiteral("Video"));
    // Only the last extension is dropped, so the dot inside the name remains.
    EXPECT_EQ(router->source().details(), QStringLiteral("opening.take2"));
    EXPECT_GE(changes, 1);   // the pads showing the source redraw

    // A sound-only file is named as well, though it shows no picture.
    const auto sound = MovieFramePublisher::make(itemFor("sound.m4a", url("sound.m4a")));
    ASSERT_FALSE(loadAndWait(*sound).error);
    EXPECT_EQ(sound->audioRouting()->router()->source().details(), QStringLiteral("sound"));
}

TEST_F(MovieFramePublisherTest, rotatedMovieCarriesItsTurnInTheTransform)
{
    const auto publisher = MovieFramePublisher::make(itemFor("rotated.mp4", url("rotated.mp4")));
    ASSERT_FALSE(loadAndWait(*publisher).error);
    // A quarter turn makes the 320x240 picture 240 wide and 320 high: pillarboxed.
    EXPECT_EQ(publisher->videoTransform(),
              MovieFramePublisher::videoTransformFor(AffineTransform{0, -1, 1, 0, 0, 320}, QSizeF(320, 240)));
    EXPECT_NE(publisher->videoTransform(), MovieFramePublisher::videoTransformFor({}, QSizeF(320, 240)));
}

TEST_F(MovieFramePublisherTest, movieWithoutPictureOrNotAMovieShowsNothing)
{
    {
        const auto publisher = MovieFramePublisher::make(itemFor("sound.m4a", url("sound.m4a")));
        LogCapture log;
        const Loaded loaded = loadAndWait(*publisher);
        // A file without a picture is still a valid file: load() reports no error and the log line
        // is the only sign. A file that is not a movie, below, gives an error and leaves no
        // player.
        EXPECT_FALSE(loaded.error);
        EXPECT_TRUE(log.contains("No video tracks found in " + movies->path("sound.m4a")));
        EXPECT_TRUE(publisher->paused.get());
        EXPECT_EQ(frameOnRenderQueue(*publisher), nullptr);
    }
    {
        const auto publisher = MovieFramePublisher::make(itemFor("notes.mp4", url("notes.mp4")));
        const Loaded loaded = loadAndWait(*publisher);
        EXPECT_TRUE(loaded.error);
        EXPECT_FALSE(publisher->hasPlayer());
        EXPECT_TRUE(publisher->paused.get());
    }
}

TEST_F(MovieFramePublisherTest, releasedWhilePlayingFallsSilent)
{
    // Looping at normal speed keeps the movie running, so the release below happens in the middle
    // of playback and not after its end.
    auto publisher = MovieFramePublisher::make(itemFor("colours.mp4", url("colours.mp4"), MediaItemFollowAction::loop, 1.0f));
    ASSERT_FALSE(loadAndWait(*publisher).error);
    // Waiting for a first frame makes sure that playback has reached the render queue before the
    // publisher is released.
    ASSERT_TRUE(spinUntil([&] { return frameOnRenderQueue(*publisher) != nullptr; }, 20000));
    LogCapture log;
    publisher.reset();
    spinEvents();
    renderQueue().sync([] {});   // queued ticks find no publisher
    // Events are run once more for anything the render queue handed back while it was being waited
    // for.
    spinEvents();
    EXPECT_TRUE(log.contains("Deinit movie player colours.mp4"));
}
