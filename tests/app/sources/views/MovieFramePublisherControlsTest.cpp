/*
 * Checks that a row of movie controls follows its publisher and drives it in return. Values set on
 * the publisher reach the labels, the play symbol and the rate list; clicks and picks go back to
 * the publisher, or to its media item for muting. Each test makes its own publisher, and just the
 * last one loads a movie, generated on the spot.
 */
#include "app/sources/views/MovieFramePublisherControls.h"

#include "app/model/MediaItem.h"
#include "app/sources/MovieFramePublisher.h"
#include "tests/platform/media/GeneratedMovies.h"
#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vantle;
using namespace vantle::test;

namespace {

// Without a URL the item has nothing to load, which is enough for tests that only set values on
// the publisher.
std::shared_ptr<MediaItem> item(bool mute, std::optional<QUrl> url = std::nullopt)
{
    return std::make_shared<MediaItem>(QStringLiteral("clip.mp4"), QStringLiteral("public.mpeg-4"), std::nullopt,
                                       nullptr, false, std::move(url), mute, MediaTime::zero(),
                                       MediaItemFollowAction::pause, 0.7f, 1.0f, 1.0f);
}

// Hands the controls the same two formatters that the first test checks, so label texts elsewhere
// can be derived from its table. The result is built directly in the caller's variable, so the
// type needs no copy or move.
MovieFramePublisherControls makeControls(const std::shared_ptr<MovieFramePublisher>& publisher)
{
    return MovieFramePublisherControls(publisher, &MovieFramePublisherControls::abbreviatedDuration,
                                       &MovieFramePublisherControls::positionalTime);
}

} // namespace

// Durations leave out units that are zero: 3605 seconds is 1 h, 0 min and 5 s, giving "1h 5s".
// Positions never roll over into hours, so the same value is 60 minutes and 5 seconds, "60:05".
// Fractions are cut and not rounded (59.9 stays at 59), and a minus sign goes before the whole
// text.
TEST(MovieFramePublisherControlsTest, formatsTimesAsTheRowShowsThem)
{
    struct Case {
        double seconds;
        const char* duration;
        const char* time;
    };
    const Case cases[] = {
        {65, "1m 5s", "01:05"}, {4500, "1h 15m", "75:00"}, {0, "0s", "00:00"},
        {59.9, "59s", "00:59"}, {3605, "1h 5s", "60:05"}, {-3, "-3s", "-00:03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(MovieFramePublisherControls::abbreviatedDuration(c.seconds), c.duration);
        EXPECT_EQ(MovieFramePublisherControls::positionalTime(c.seconds), c.time);
    }
}

TEST(MovieFramePublisherControlsTest, beforeLoadingOnlyTheFiveControlsShow)
{
    const auto publisher = MovieFramePublisher::make(item(false));
    auto controls = makeControls(publisher);
    controls.show();
    EXPECT_TRUE(controls.currentTimeLabel()->isHidden());
    EXPECT_TRUE(controls.durationLabel()->isHidden());
    EXPECT_EQ(controls.playPauseSymbol(), "play.fill");

    QComboBox* rates = controls.ratePicker();
    ASSERT_EQ(rates->count(), 11);
    EXPECT_EQ(rates->itemText(0), "0.25x");
    EXPECT_EQ(rates->itemText(3), "1.00x");
    EXPECT_EQ(rates->itemText(10), "32.00x");
    EXPECT_EQ(rates->currentText(), "1.00x");

    // Values set on the publisher show up; a rate off the list selects nothing.
    publisher->currentTime = 4500.0;
    publisher->duration = MediaTime::fromSeconds(4500, 600);
    publisher->playbackRate = 3.0f;
    // No events are run between the assignments and these checks, so the controls must take up new
    // values at once.
    EXPECT_FALSE(controls.currentTimeLabel()->isHidden());
    EXPECT_EQ(controls.currentTimeLabel()->text(), "75:00");
    EXPECT_EQ(controls.durationLabel()->text(), "1h 15m");
    EXPECT_EQ(rates->currentIndex(), -1);
}

TEST(MovieFramePublisherControlsTest, muteButtonFollowsTheRouter)
{
    {
        // Muted at creation: no router, the icon stays and pressing changes nothing.
        const auto publisher = MovieFramePublisher::make(item(true));
        auto controls = makeControls(publisher);
        EXPECT_EQ(controls.muteSymbol(), "speaker.wave.2.fill");
        controls.muteButton()->click();
        EXPECT_EQ(controls.muteSymbol(), "speaker.wave.2.fill");
    }
    const auto publisher = MovieFramePublisher::make(item(false));
    auto controls = makeControls(publisher);
    spinEvents();
    EXPECT_EQ(controls.muteSymbol(), "speaker.wave.2.fill");
    controls.muteButton()->click();
    EXPECT_EQ(controls.muteSymbol(), "speaker.slash.fill");
    // The click must reach the media item itself, not just change the icon.
    EXPECT_TRUE(publisher->mediaItem()->mute.get());
}

TEST(MovieFramePublisherControlsTest, buttonsDriveAPlayingMovie)
{
    GeneratedMovies movies;
    ASSERT_TRUE(movies.makeColourMovie("clip.mp4", 0));
    const auto publisher = MovieFramePublisher::make(item(false, QUrl::fromLocalFile(movies.path("clip.mp4"))));
    auto controls = makeControls(publisher);
    bool loaded = false;
    // Loading finishes through the event loop, so the callback sets a flag and the test waits up
    // to 30 seconds for it. The flag is captured by reference and has to outlive the load.
    publisher->load(std::nullopt, [&](const std::optional<QString>&) { loaded = true; });
    ASSERT_TRUE(spinUntil([&] { return loaded; }, 30000));
    // A loaded movie is already playing, so the click further down pauses it.
    ASSERT_FALSE(publisher->paused.get());
    EXPECT_EQ(controls.playPauseSymbol(), "pause.fill");
    EXPECT_FALSE(controls.durationLabel()->isHidden());

    // Emits the signal a user's pick would give, without moving the combo box's own selection. The
    // text reads "2.00x" afterwards because the new rate came back from the publisher.
    controls.ratePicker()->activated(6);   // 2.00x
    EXPECT_EQ(publisher->playbackRate.get(), 2.0f);
    EXPECT_EQ(controls.ratePicker()->currentText(), "2.00x");

    controls.playPauseButton()->click();
    EXPECT_TRUE(publisher->paused.get());
    EXPECT_EQ(controls.playPauseSymbol(), "play.fill");
}
