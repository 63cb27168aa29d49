/*
 * Steps a player through its pull cycle: the display view asks for data, the player reads the
 * source's newest sample, and its buffer becomes the view's picture. A new picture makes the view
 * unready until it is painted, so samples arriving in between are skipped and not queued. Most
 * tests send the requests by hand to control each step; the last one lets a shown view set its own
 * pace. The source's use count tells whether the player still holds it.
 */
#include "app/sources/views/SampleBufferPlayer.h"

#include "app/shell/SampleBufferSource.h"
#include "app/sources/views/SampleBufferDisplayView.h"
#include "app/sources/WindowStream.h"
#include "platform/capture/ScreenSample.h"
#include "platform/media/PixelBuffer.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <type_traits>

using namespace vantle;

namespace {

static_assert(std::is_base_of_v<SampleBufferSource, WindowStream>, "window captures are previewed as sample sources");

// Makes a one-colour 32 x 18 picture, with the frame number counted in thirtieths of a second:
// frame 2 is at 2/30 s. Buffer and sample carry the same time. The size is exactly half of the 64
// x 36 players below, so scaling fills the view without borders.
std::shared_ptr<const ScreenSample> sample(QColor colour, qint64 frame)
{
    QImage image(32, 18, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    auto buffer = PixelBuffer::fromImage(image);
    buffer->setPresentationTime(MediaTime{frame, 30});
    return std::make_shared<const ScreenSample>(ScreenSample{buffer, MediaTime{frame, 30}});
}

// A source whose newest sample the test sets, counting how often it is read.
class ScriptedSource final : public SampleBufferSource {
public:
    std::shared_ptr<const ScreenSample> latestSampleBuffer() const override
    {
        // Counts reads that find no sample too, so a test can tell "asked and got nothing" from
        // "never asked".
        ++reads;
        return latest;
    }
    std::shared_ptr<const ScreenSample> latest;
    mutable int reads = 0;
};

class SampleBufferPlayerTest : public ::testing::Test {
protected:
    // Draws what was enqueued, as the screen's next refresh does.
    static void draw(SampleBufferDisplayView& view) { view.repaint(); }
};

TEST_F(SampleBufferPlayerTest, ASourceWithoutASampleShowsNothingAndIsReadAgainLater)
{
    auto source = std::make_shared<ScriptedSource>();
    SampleBufferPlayer player(source);
    SampleBufferDisplayView& view = *player.displayView();
    ASSERT_TRUE(view.isRequestingMediaData());

    view.requestMediaData();
    // The request did reach the source. Finding no sample must leave the view ready, or the sample
    // set below would never be fetched.
    EXPECT_EQ(source->reads, 1);
    EXPECT_FALSE(view.picture());
    EXPECT_TRUE(view.isReadyForMoreMediaData());

    source->latest = sample(Qt::red, 1);
    view.requestMediaData();
    // Compares the buffers themselves: the view shows the sample's own buffer, not a copy.
    EXPECT_EQ(view.picture(), source->latest->imageBuffer);
}

TEST_F(SampleBufferPlayerTest, EachRequestHandsOverTheNewestSampleOnceTheLastOneIsDrawn)
{
    auto source = std::make_shared<ScriptedSource>();
    SampleBufferPlayer player(source);
    player.resize(64, 36);
    player.show();
    // A widget that isn't on screen is not painted, so the window must be exposed before draw()
    // can have any effect.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&player));
    SampleBufferDisplayView& view = *player.displayView();

    const auto first = sample(Qt::red, 1);
    source->latest = first;
    view.requestMediaData();
    EXPECT_EQ(view.picture(), first->imageBuffer);
    EXPECT_FALSE(view.isReadyForMoreMediaData()) << "the picture waits for the screen";

    // A newer sample arriving before the screen caught up is not read yet.
    const auto second = sample(Qt::blue, 2);
    source->latest = second;
    // Remembered and not assumed to be 1, because the shown view may have read the source on its
    // own while the window was being exposed.
    const int reads = source->reads;
    view.requestMediaData();
    EXPECT_EQ(source->reads, reads);
    EXPECT_EQ(view.picture(), first->imageBuffer);

    // Painting is what makes the view ready again; only then does the next request read the blue
    // sample.
    draw(view);
    ASSERT_TRUE(view.isReadyForMoreMediaData());
    view.requestMediaData();
    EXPECT_EQ(view.picture(), second->imageBuffer);
    draw(view);
    EXPECT_EQ(view.grab().toImage().pixelColor(32, 18), QColor(Qt::blue)) << "fitted into the view";

    // Nothing new: the same sample is handed over again and the view stays ready for more.
    view.requestMediaData();
    EXPECT_EQ(view.picture(), second->imageBuffer);
    EXPECT_TRUE(view.isReadyForMoreMediaData());

    // An idle sample keeps the picture.
    source->latest = std::make_shared<const ScreenSample>(ScreenSample{nullptr, MediaTime{3, 30}});
    view.requestMediaData();
    EXPECT_EQ(view.picture(), second->imageBuffer);
    EXPECT_TRUE(view.isReadyForMoreMediaData());
}

TEST_F(SampleBufferPlayerTest, ReplacingTheSourceStopsFeedingFromTheOldOne)
{
    auto old = std::make_shared<ScriptedSource>();
    old->latest = sample(Qt::red, 1);
    auto next = std::make_shared<ScriptedSource>();
    SampleBufferPlayer player(old);
    SampleBufferDisplayView& view = *player.displayView();

    player.setSampleBufferSource(next);
    EXPECT_EQ(old.use_count(), 1) << "the old request, and the source it held, are gone";
    // The new source has no sample yet, so each request reads it and leaves the view ready. Two
    // requests therefore give two reads, and none go to the old source.
    view.requestMediaData();
    view.requestMediaData();
    EXPECT_EQ(old->reads, 0);
    EXPECT_FALSE(view.picture()) << "no sample of the old source";
    EXPECT_EQ(next->reads, 2);

    next->latest = sample(Qt::green, 1);
    view.requestMediaData();
    EXPECT_EQ(view.picture(), next->latest->imageBuffer);

    // With no source there is nothing to ask, so the request is taken off the view altogether.
    player.setSampleBufferSource(nullptr);
    EXPECT_FALSE(view.isRequestingMediaData());
}

TEST_F(SampleBufferPlayerTest, DismantlingThePlayerStopsTheRequests)
{
    auto source = std::make_shared<ScriptedSource>();
    {
        SampleBufferPlayer player(source);
        // Shows that the player really shares ownership. Otherwise the count of 1 after the block
        // would prove nothing.
        ASSERT_GT(source.use_count(), 1);
    }
    EXPECT_EQ(source.use_count(), 1);
}

TEST_F(SampleBufferPlayerTest, AShownViewAsksForDataAtTheDisplaysPaceAndAHiddenOneDoesNot)
{
    auto source = std::make_shared<ScriptedSource>();
    source->latest = sample(Qt::red, 1);
    SampleBufferPlayer player(source);
    player.resize(64, 36);
    SampleBufferDisplayView& view = *player.displayView();

    // The source already has a sample, so zero reads can only come from the view being hidden.
    vantle::test::spinEvents();
    EXPECT_EQ(source->reads, 0) << "not on screen";

    player.show();
    ASSERT_TRUE(vantle::test::spinUntil([&] { return view.picture() == source->latest->imageBuffer; }));
    source->latest = sample(Qt::blue, 2);
    // The blue sample can arrive only after the red one was painted, so this also shows that real
    // repaints keep the cycle going.
    ASSERT_TRUE(vantle::test::spinUntil([&] { return view.picture() == source->latest->imageBuffer; }))
        << "drawn, then fed the next sample";

    player.hide();
    // Lets requests that were already under way finish before the count is taken. The second run
    // of events must then add none.
    vantle::test::spinEvents();
    const int reads = source->reads;
    vantle::test::spinEvents();
    EXPECT_EQ(source->reads, reads);
}

} // namespace
