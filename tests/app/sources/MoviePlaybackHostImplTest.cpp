/*
 * Checks which movie MoviePlaybackHostImpl holds and presents as cards, files and stop requests
 * come in. play() takes a media item with its document and keeps the running publisher when both
 * match; playMovie() takes a bare URL, makes a new publisher and makes the host the presenting
 * one. The later fixture enters one level higher, through Presentation::cardChanged, with the host
 * installed for it to find, and checks which files of a package may open. Presentation and the
 * installed host are shared state, so tests that set them clear them again before the host is
 * destroyed.
 */
#include "app/sources/MoviePlaybackHostImpl.h"

#include "app/model/MediaItem.h"
#include "app/shell/MoviePlaybackHost.h"
#include "app/shell/Presentation.h"
#include "app/sources/MovieFramePublisher.h"
#include "tests/app/shell/RecordingSeams.h"
#include "tests/platform/media/GeneratedMovies.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace vantle;
using namespace vantle::test;

namespace {

// With no URL given, the file has to be found through the document and the name, which is what the
// card tests rely on.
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

    // Returns once the host has called back, which it has to do for a movie that fails to open as
    // well.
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
    // Neither path needs to exist: the items carry their own URL, so the document serves here only
    // to tell one movie from another.
    const QUrl documentA = QUrl::fromLocalFile("/shows/A.vantle");
    const QUrl documentB = QUrl::fromLocalFile("/shows/B.vantle");
    play(itemNamed("colours.mp4", url("colours.mp4")), documentA);
    const auto first = host.currentMovieFramePublisher.get();
    ASSERT_TRUE(first);
    EXPECT_EQ(host.presentable(), first);

    // The next card carries an item of the same file, with other settings: kept as is.
    auto again = itemNamed("colours.mp4", url("colours.mp4"));
    // The changed rate marks the second item. The publisher still reporting 1 below shows that it
    // kept the first item and took nothing from the new one.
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
    // A failed open has to clear the publisher, not leave one without a player in place.
    EXPECT_EQ(host.currentMovieFramePublisher.get(), nullptr);
    EXPECT_EQ(host.presentable(), nullptr);
}

TEST_F(MoviePlaybackHostImplTest, stoppingAnEmptyHostAnnouncesOnceMore)
{
    LogCapture log;
    bool done = false;
    host.stop([&] { done = true; });
    // No events are run in between: with nothing to stop, the continuation runs inside the call.
    EXPECT_TRUE(done);
    // The change is announced exactly once, although the value was empty before too.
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
    // A movie played by URL has no media item of a document, so its item is made with an empty
    // name and a volume of 0.7.
    EXPECT_EQ(first->mediaItem()->filename.get(), "");
    EXPECT_EQ(first->mediaItem()->volume.get(), 0.7f);
    EXPECT_EQ(Presentation::shared().currentPresentingHost(), &host);

    LogCapture log;
    done = false;
    // The same URL again still makes a new publisher, unlike play(), which keeps a movie that is
    // already running.
    host.playMovie(url("colours.mp4"), [&] { done = true; });
    ASSERT_TRUE(spinUntil([&] { return done; }, 30000));
    EXPECT_FALSE(first->hasPlayer());   // stopped, not just replaced
    EXPECT_NE(host.currentMovieFramePublisher.get(), first);
    EXPECT_TRUE(log.contains("Changed currentMovieFramePublisher to Optional(\"\")"));
    // The host is destroyed with the fixture, and the shared Presentation must not keep its
    // address.
    Presentation::shared().setCurrentPresentingHost(nullptr);
}

// A host taken down while its movie still opens (the program window closing at once):
// the open's completion comes later and must neither make the gone host the presenting
// host nor run the caller's continuation. Either the movie goes with the host, or
// something else (the movie controls) still holds it as it opens.
TEST_F(MoviePlaybackHostImplTest, aCompletionAfterTheHostIsGoneDoesNothing)
{
    for (const bool publisherOutlivesHost : {false, true}) {
        SCOPED_TRACE(publisherOutlivesHost ? "publisher still held" : "publisher gone with the host");
        Presentation::shared().setCurrentPresentingHost(nullptr);
        auto doomed = std::make_unique<MoviePlaybackHostImpl>();
        bool done = false;
        doomed->playMovie(url("colours.mp4"), [&] { done = true; });
        std::shared_ptr<MovieFramePublisher> held;
        // Taken while the movie is still opening: the host sets its publisher before the open
        // completes. This reference keeps the open going after the host is destroyed.
        if (publisherOutlivesHost) held = doomed->currentMovieFramePublisher.get();
        // Kept for comparing addresses only; it must not be dereferenced after the reset.
        const PresentingHost* gone = doomed.get();
        doomed.reset();
        if (held) {
            // The open's last step unpauses the movie and then completes, in one turn.
            ASSERT_TRUE(spinUntil([&] { return !held->paused.get(); }, 30000));
            held->stop();
        }
        // Gives a late completion the chance to run, so that the checks below see its effect if
        // there is one.
        spinEvents();
        EXPECT_FALSE(done);
        EXPECT_NE(Presentation::shared().currentPresentingHost(), gone);
        EXPECT_EQ(Presentation::shared().currentPresentingHost(), nullptr);
    }
}

namespace {

// A package "Show.vantle" beside a movie of the user's that no document holds. As the
// card goes live, only a movie of the package's "Media" folder may play.
class MovieCardLiveTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        movies = new GeneratedMovies;
        ASSERT_TRUE(QDir().mkpath(movies->path("Show.vantle/Media")));
        ASSERT_TRUE(movies->makeColourMovie("outside.mov", 0));
        ASSERT_TRUE(movies->makeColourMovie("Show.vantle/Media/inside.mp4", 0));
        // Two links inside Media: link.mov leads to the movie outside the package, alias.mp4 to
        // one within it. They show that the target of a link decides, not the place of the link.
        ASSERT_TRUE(QFile::link(movies->path("outside.mov"), movies->path("Show.vantle/Media/link.mov")));
        ASSERT_TRUE(QFile::link(movies->path("Show.vantle/Media/inside.mp4"), movies->path("Show.vantle/Media/alias.mp4")));
    }
    static void TearDownTestSuite()
    {
        delete movies;
        movies = nullptr;
    }

    // Presentation finds the host through this installed pointer, so it must be in place before a
    // card goes live.
    MovieCardLiveTest() { MoviePlaybackHost::install(&host); }
    ~MovieCardLiveTest() override
    {
        // The movie is stopped while the host is still installed and alive; the pointer is removed
        // after that, before the member is destroyed.
        host.stop({});
        MoviePlaybackHost::install(nullptr);
    }

    // Makes a card playing the media item `filename` of the package live.
    void goLive(const QString& filename)
    {
        auto slide = std::make_shared<Slide>();
        slide->mediaItem = itemNamed(filename);
        auto card = std::make_shared<Card>(QStringLiteral("Movie"));
        card->slide = slide;
        auto document = std::make_shared<TarquelleDoc>(std::make_shared<Script>(Script::CardList{card}),
                                                       TarquelleDoc::defaultConfiguration());
        // The package's location is the only lead to the movie, since the item has no URL.
        document->lastKnownURL = QUrl::fromLocalFile(movies->path("Show.vantle"));
        bool done = false;
        Presentation::shared().cardChanged(card, document, [&] { done = true; });
        // The continuation has to run for a refused movie too, so that a card change does not hang
        // on it.
        ASSERT_TRUE(spinUntil([&] { return done; }, 30000));
    }

    static GeneratedMovies* movies;
    RecordingSeams seams;
    MoviePlaybackHostImpl host;
};

GeneratedMovies* MovieCardLiveTest::movies = nullptr;

} // namespace

TEST_F(MovieCardLiveTest, OnlyMoviesOfThePackagesMediaFolderPlay)
{
    struct Case {
        QString filename;
        bool plays;
        QString shown;   // the name as the error names it
    };
    // A name with a path in it is refused wherever it leads: "../Media/inside.mp4" ends at a file
    // that plays under its plain name. A missing file gets the same message as a forbidden one.
    // The line break in the last name appears as a backslash and an n, so the message stays on one
    // line.
    const Case cases[] = {
        {QStringLiteral("inside.mp4"), true, {}},
        {QStringLiteral("alias.mp4"), true, {}},   // a link that stays inside
        {QStringLiteral("../../outside.mov"), false, QStringLiteral("../../outside.mov")},
        {QStringLiteral("../Media/inside.mp4"), false, QStringLiteral("../Media/inside.mp4")},
        {movies->path("outside.mov"), false, movies->path("outside.mov")},
        {QStringLiteral("link.mov"), false, QStringLiteral("link.mov")},   // a link leading out
        {QStringLiteral("missing.mp4"), false, QStringLiteral("missing.mp4")},
        {QStringLiteral("in\nside.mp4"), false, QStringLiteral("in\\nside.mp4")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filename.toStdString());
        // Clears the movie of the previous row, which could otherwise be taken for the result of
        // this one.
        host.stop({});
        LogCapture log;
        goLive(c.filename);
        const auto publisher = host.currentMovieFramePublisher.get();
        if (c.plays) {
            ASSERT_TRUE(publisher);
            EXPECT_TRUE(publisher->hasPlayer());
            EXPECT_EQ(Presentation::shared().currentPresentingHost(), &host);
            continue;
        }
        // A refused movie may leave a publisher or none; what counts is that it has no player.
        EXPECT_FALSE(publisher && publisher->hasPlayer());
        EXPECT_EQ(host.presentable(), nullptr);
        EXPECT_TRUE(log.contains(QStringLiteral("Movie did not open: the media file \"%1\" is not a file of the "
                                                "document's Media folder")
                                     .arg(c.shown)))
            << log.lines().join(u'\n').toStdString();
    }
}
