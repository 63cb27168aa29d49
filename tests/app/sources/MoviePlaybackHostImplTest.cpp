#include "app/sources/MoviePlaybackHostImpl.h"

#include "app/model/MediaItem.h"
#include "app/shell/Presentation.h"
#include "app/sources/MovieFramePublisher.h"
#include "tests/platform/media/GeneratedMovies.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vantle;
using namespace vantle::test;

namespace {

std::shared_ptr<MediaItem> itemNamed(const QString& filename, std::optional<QUrl> url = std::nullopt)
{
    return std::make_shared<MediaItem>(filename, QStringLiteral("public.mpeg-4"), std::nullopt, nullptr, false,
                                       std::move(url), false, MediaTime::zero(), MediaItemFollowAction::pause, 0.7f,
                                       1.0f, 1.0f);
}

class MoviePlaybackHostImplTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        movies = new GeneratedMovies;
        ASSERT_TRUE(movies->makeColourMovie("colours.mp4", 0));
        ASSERT_TRUE(movies->writeBytes("notes.mp4", "not a movie"));
    }
    static void TearDownTestSuite()
    {
        delete movies;
        movies = nullptr;
    }
    static QUrl url(const QString& name) { return QUrl::fromLocalFile(movies->path(name)); }

    void play(const std::shared_ptr<MediaItem>& item, const std::optional<QUrl>& document)
    {
        bool done = false;
        host.play(item, document, [&] { done = true; });
        ASSERT_TRUE(spinUntil([&] { return done; }, 30000));
    }

    static GeneratedMovies* movies;
    MoviePlaybackHostImpl host;
};

GeneratedMovies* MoviePlaybackHostImplTest::movies = nullptr;

} // namespace

TEST_F(MoviePlaybackHostImplTest, sameMovieOfTheSameDocumentPlaysOn)
{
    const QUrl documentA = QUrl::fromLocalFile("/shows/A.vantle");
    const QUrl documentB = QUrl::fromLocalFile("/shows/B.vantle");
    play(itemNamed("colours.mp4", url("colours.mp4")), documentA);
    const auto first = host.currentMovieFramePublisher.get();
    ASSERT_TRUE(first);
    EXPECT_EQ(host.presentable(), first);

    // The next card carries an item of the same file, with other settings: kept as is.
    auto again = itemNamed("colours.mp4", url("colours.mp4"));
    again->playbackRate = 2;
    play(again, documentA);
    EXPECT_EQ(host.currentMovieFramePublisher.get(), first);
    EXPECT_EQ(first->mediaItem()->playbackRate.get(), 1.0f);

    // The same name in another document is another movie.
    play(itemNamed("colours.mp4", url("colours.mp4")), documentB);
    EXPECT_NE(host.currentMovieFramePublisher.get(), first);
}

TEST_F(MoviePlaybackHostImplTest, movieThatCannotOpenLeavesTheHostEmpty)
{
    play(itemNamed("notes.mp4", url("notes.mp4")), std::nullopt);
    EXPECT_EQ(host.currentMovieFramePublisher.get(), nullptr);
    EXPECT_EQ(host.presentable(), nullptr);
}

TEST_F(MoviePlaybackHostImplTest, stoppingAnEmptyHostAnnouncesOnceMore)
{
    LogCapture log;
    bool done = false;
    host.stop([&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(log.lines().count("Changed currentMovieFramePublisher to nil"), 1);
    EXPECT_EQ(host.presentable(), nullptr);
}

TEST_F(MoviePlaybackHostImplTest, playMovieStopsThePreviousFileAndPresentsTheHost)
{
    bool done = false;
    host.playMovie(url("colours.mp4"), [&] { done = true; });
    ASSERT_TRUE(spinUntil([&] { return done; }, 30000));
    const auto first = host.currentMovieFramePublisher.get();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->hasPlayer());
    EXPECT_EQ(first->mediaItem()->filename.get(), "");
    EXPECT_EQ(first->mediaItem()->volume.get(), 0.7f);
    EXPECT_EQ(Presentation::shared().currentPresentingHost(), &host);

    LogCapture log;
    done = false;
    host.playMovie(url("colours.mp4"), [&] { done = true; });
    ASSERT_TRUE(spinUntil([&] { return done; }, 30000));
    EXPECT_FALSE(first->hasPlayer());   // stopped, not just replaced
    EXPECT_NE(host.currentMovieFramePublisher.get(), first);
    EXPECT_TRUE(log.contains("Changed currentMovieFramePublisher to Optional(\"\")"));
    Presentation::shared().setCurrentPresentingHost(nullptr);
}
