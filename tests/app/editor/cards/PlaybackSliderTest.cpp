// The position slider of a movie playing as a source, over a real movie made with ffmpeg:
// a drag pauses the movie and puts it back as it was, and the pause marks sit where the
// movie stops.
#include "app/editor/cards/PlaybackSlider.h"
#include "app/editor/cards/VideoPauseTicks.h"
#include "app/model/MediaItem.h"
#include "app/sources/MovieFramePublisher.h"
#include "tests/platform/media/GeneratedMovies.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/TestSupport.h"

#include <QSlider>

#include <gtest/gtest.h>

using namespace vantle;
using namespace vantle::test;

namespace {

// Builds the media item that the slider, the pause marks and the publisher share. With a URL the
// publisher can load and play the file. Without one the item still has its pause list but no movie
// behind it, which the last test uses to get a publisher of unknown length. Metadata may be null.
// The tests then act on the slider and read the outcome from the publisher's paused state and
// normalised time.
std::shared_ptr<MediaItem> movieItem(std::optional<QUrl> url, std::shared_ptr<VideoMetadata> metadata = nullptr)
{
    return std::make_shared<MediaItem>(QStringLiteral("clip.mp4"), QStringLiteral("public.mpeg-4"), std::nullopt,
                                       std::move(metadata), false, std::move(url), true, MediaTime::zero(),
                                       MediaItemFollowAction::pause, 0.7f, 1.0f, 1.0f);
}

// A three-second movie playing (muted) through its publisher.
class PlaybackSliderTest : public ::testing::Test {
protected:
    // The steps depend on each other: the file must exist before the item points to it, and the
    // movie must be loaded before the slider is built on its publisher. Without ffmpeg the test is
    // skipped here, but TearDown still runs.
    void SetUp() override
    {
        VANTLE_SKIP_IF_MISSING(missingPrograms({QStringLiteral("ffmpeg")}));
        ASSERT_TRUE(movies.makeColourMovie("clip.mp4", 0));
        item = movieItem(QUrl::fromLocalFile(movies.path("clip.mp4")),
                         std::make_shared<VideoMetadata>(QList<MediaTime>{MediaTime::fromSeconds(0.75, 600)}));
        vendor = MovieFramePublisher::make(item);
        bool loaded = false;
        vendor->load(std::nullopt, [&](const std::optional<QString>& error) {
            // The message is built only when the expectation fails, which is just when the
            // optional holds an error to dereference.
            EXPECT_FALSE(error) << error->toStdString();
            loaded = true;
        });
        // Waits for the callback and for the length, since the marks test dereferences the
        // duration without checking it.
        ASSERT_TRUE(spinUntil([&] { return loaded && vendor->duration.get(); }, 30000));
        slider = std::make_unique<PlaybackSlider>(item, vendor);
        slider->resize(400, 40);
        slider->show();
    }
    void TearDown() override
    {
        // The slider goes first, so no widget is following the publisher while it stops. The
        // publisher is null if SetUp skipped before making it.
        slider.reset();
        if (vendor) vendor->stop();
    }

    // Presses the handle, moves it to `fraction` and lets go once the movie is there.
    void drag(double fraction)
    {
        QSlider* s = slider->slider();
        s->setSliderDown(true);
        // While the handle is down, setValue() also emits sliderMoved, as a mouse drag would. The
        // fraction should fall on a whole step, as 0.25 and 0.5 do here; a rounded one could miss
        // the 1e-6 tolerance below.
        s->setValue(qRound(fraction * PlaybackSlider::steps));
        EXPECT_TRUE(vendor->paused.get());   // paused while dragging
        // The seek finishes later, through the event loop. A failure here leaves only this helper,
        // and the calling test goes on.
        ASSERT_TRUE(spinUntil([&] { return qAbs(vendor->normalisedTime.get() - fraction) < 1e-6; }, 10000));
        EXPECT_TRUE(vendor->paused.get());
        s->setSliderDown(false);
        // False after the release even if the movie was paused before the drag, so this flag
        // doesn't tell the movie's present state. Read the publisher's paused value for that.
        EXPECT_FALSE(slider->wasPaused());
    }

    GeneratedMovies movies;
    std::shared_ptr<MediaItem> item;
    std::shared_ptr<MovieFramePublisher> vendor;
    std::unique_ptr<PlaybackSlider> slider;
};

} // namespace

TEST_F(PlaybackSliderTest, ADragPausesTheMovieAndLeavesItPlayingOrPausedAsItWas)
{
    ASSERT_FALSE(vendor->paused.get());
    drag(0.5);
    EXPECT_FALSE(vendor->paused.get());
    EXPECT_TRUE(spinUntil([&] { return vendor->normalisedTime.get() > 0.5; }, 10000));   // plays on from there

    // Second round, from a paused movie: the release must not start it.
    vendor->paused.set(true);
    drag(0.25);
    EXPECT_TRUE(vendor->paused.get());
    // Lets pending events run, so that a late resume or a further seek would show in the checks
    // below.
    spinEvents();
    EXPECT_DOUBLE_EQ(vendor->normalisedTime.get(), 0.25);
    EXPECT_EQ(slider->slider()->value(), PlaybackSlider::steps / 4);
}

TEST_F(PlaybackSliderTest, APressWithoutAMoveLeavesThePauseStateAlone)
{
    for (bool paused : {false, true}) {
        vendor->paused.set(paused);
        QSlider* s = slider->slider();
        // Press and release with no change of value between them: there is no seek whose end could
        // restore the state, so the release alone has to leave it right.
        s->setSliderDown(true);
        s->setSliderDown(false);
        spinEvents();
        EXPECT_EQ(vendor->paused.get(), paused);
        EXPECT_FALSE(slider->wasPaused());
    }
}

TEST_F(PlaybackSliderTest, AStepFromTheKeyboardSeeksAndThenPlaysOn)
{
    ASSERT_FALSE(vendor->paused.get());
    // A page step changes the value with no press or release. The slider has to pause, seek and
    // resume without those signals.
    slider->slider()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // The flag falling back to false marks the end of the seek; only then is the paused state
    // worth checking.
    ASSERT_TRUE(spinUntil([&] { return !slider->wasPaused(); }, 10000));
    EXPECT_FALSE(vendor->paused.get());
}

TEST_F(PlaybackSliderTest, PauseMarksSitAtTheirShareOfTheMovie)
{
    ASSERT_NE(slider->ticks(), nullptr);
    VideoPauseTicks& ticks = *slider->ticks();
    // The measured length is used, not the nominal three seconds, as the made file may differ
    // slightly from it.
    const double length = vendor->duration.get()->seconds();
    ASSERT_GT(length, 2.5);
    auto marks = ticks.markRects();
    ASSERT_EQ(marks.size(), 1);
    // In a strip 400 wide and a movie of exactly 3 s, the pause at 0.75 s would sit at 400 * 0.75
    // / 3 = 100.
    EXPECT_NEAR(marks[0].center().x(), ticks.width() * 0.75 / length, 1e-6);
    EXPECT_DOUBLE_EQ(marks[0].width(), 1.0);
    EXPECT_DOUBLE_EQ(marks[0].height(), PlaybackSlider::tickHeight);
    EXPECT_DOUBLE_EQ(VideoPauseTicks::markOpacity, 0.5);

    // New marks follow the list, in order.
    item->videoMetadata.get()->pauses.set({MediaTime::fromSeconds(length, 600), MediaTime::fromSeconds(0, 600)});
    // Read again without running events: the marks come from the list as it is now. The list isn't
    // sorted, so the pause at the end of the movie stays first.
    marks = ticks.markRects();
    ASSERT_EQ(marks.size(), 2);
    EXPECT_NEAR(marks[0].center().x(), ticks.width(), 1e-6);
    // Marks are centred on their time and not pushed inwards: one at zero, 1 wide, runs from -0.5
    // to 0.5.
    EXPECT_NEAR(marks[1].center().x(), 0, 1e-6);

    // Without metadata there are no marks.
    item->videoMetadata.set(nullptr);
    spinEvents();
    // The whole strip goes, not just its marks, so the reference taken at the top of the test must
    // not be used from here on.
    EXPECT_EQ(slider->ticks(), nullptr);
}

TEST(VideoPauseTicks, AMovieOfUnknownLengthCountsAsOneSecond)
{
    auto metadata = std::make_shared<VideoMetadata>(QList<MediaTime>{MediaTime::fromSeconds(0.25, 600)});
    // Never loaded and without a URL, so it has no duration.
    const auto vendor = MovieFramePublisher::make(movieItem(std::nullopt, metadata));
    VideoPauseTicks ticks(metadata, vendor, 30);
    ticks.resize(200, 30);
    ASSERT_EQ(ticks.markRects().size(), 1);
    // With one second assumed, 0.25 s falls at 200 * 0.25 / 1 = 50.
    EXPECT_NEAR(ticks.markRects()[0].center().x(), 50, 1e-6);

    // Without a player the slider's seek does nothing and the position stays.
    PlaybackSlider slider(movieItem(std::nullopt, metadata), vendor);
    slider.slider()->setSliderDown(true);
    slider.slider()->setValue(5000);
    spinEvents();
    slider.slider()->setSliderDown(false);
    EXPECT_DOUBLE_EQ(vendor->normalisedTime.get(), 0.0);
    // A publisher that has loaded nothing counts as paused, and the press and release leave it so.
    EXPECT_TRUE(vendor->paused.get());
}
