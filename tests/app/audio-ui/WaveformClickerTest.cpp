// The calibration's marking panel over a real recorded clap: clicks on the frame strip
// mark the sound, then the picture, and move the movie; a drag scrubs and marks; the
// delay shown and saved follows the marks.
#include "app/audio-ui/FrameVisualisation.h"
#include "app/audio-ui/WaveformClicker.h"
#include "app/sources/views/VideoPlayerView.h"
#include "app/shell/AppState.h"
#include "platform/media/MoviePlayer.h"
#include "tests/app/audio-ui/support/CalibrationRun.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace vantle {
namespace {

using FrameInfo = DelayCalculator::FrameInfo;

// Gives each test its own finished calibration, published in AppState and shown in a real window.
// The helpers turn bar numbers and points into mouse events on the strip; the tests then read the
// marks from the calculator's delta, the texts from the clicker and the movie's time from its
// player view. Frames are a thirtieth of a second apart, so the expected delays are the distance
// between the two marked bars times 33.3 ms. The strip is reached through a plain pointer that is
// valid only while the clicker lives.
class WaveformClickerTest : public ::testing::Test {
protected:
    // A skip or a failed assertion here keeps the test body from running, but GoogleTest still
    // calls TearDown, which therefore has to cope with a clicker that was never made.
    void SetUp() override
    {
        VANTLE_SKIP_IF_MISSING(test::missingPrograms({QStringLiteral("ffmpeg")}));
        calculator = test::finishedCalibration();
        ASSERT_TRUE(calculator) << "the clap movie was not made or not analysed";
        AppState::shared().delayCalculator = calculator;
        clicker = std::make_unique<WaveformClicker>(calculator);
        clicker->resize(640, 480);
        clicker->show();
        // The visibility checks and the mouse events need a window that is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(clicker.get()));
        ASSERT_TRUE(clicker->frameStrip());
        strip = clicker->frameStrip();
    }
    void TearDown() override
    {
        // The panel goes first, while the calculator it shows is still held by the fixture and by
        // AppState. After this the strip pointer must not be used.
        clicker.reset();
        AppState::shared().delayCalculator = nullptr;
    }

    // Does not check the index. The frame list itself is there, since finishedCalibration returns
    // null without one and SetUp stops on that.
    const FrameInfo& frame(int index) const { return (*calculator->frames.get())[std::size_t(index)]; }
    void clickBar(int index) { QTest::mouseClick(strip, Qt::LeftButton, {}, strip->barRect(index).center().toPoint()); }
    // Sends one event straight to the strip. The buttons argument holds what is still pressed
    // after the event, which is why a release passes NoButton. Position and global position are
    // both given, as QMouseEvent expects.
    void send(QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(at), strip->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, {});
        QApplication::sendEvent(strip, &event);
    }
    // Presses at `from` and moves through `to`, one event each, then lets go.
    void drag(QPoint from, const std::vector<QPoint>& to)
    {
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (QPoint at : to) send(QEvent::MouseMove, at, Qt::LeftButton);
        // With no points to move through, the release happens where the press was.
        send(QEvent::MouseButtonRelease, to.empty() ? from : to.back(), Qt::NoButton);
    }
    // The player reaches the frame some time after the click, so its time is polled until it
    // matches the frame's own time to within a microsecond.
    bool movieAt(int index)
    {
        return test::spinUntil([&] { return std::abs(clicker->playerView()->currentTime() - frame(index).time.seconds()) < 1e-6; });
    }

    std::shared_ptr<DelayCalculator> calculator;
    std::unique_ptr<WaveformClicker> clicker;
    FrameVisualisation* strip = nullptr;
};

TEST_F(WaveformClickerTest, ClicksMarkTheSoundThenThePictureAndMoveTheMovieToTheFrame)
{
    // Held by reference, so that each check below sees the marks as they are after the latest
    // click.
    const auto& delta = *calculator->delta();
    EXPECT_EQ(clicker->prompt()->text(), QString::fromLatin1(WaveformClicker::audioPrompt));
    EXPECT_FALSE(clicker->resetButton()->isVisible());
    EXPECT_FALSE(clicker->saveButton()->isVisible());

    clickBar(30);
    ASSERT_TRUE(delta.audio.get());
    EXPECT_EQ(*delta.audio.get(), frame(30));
    EXPECT_EQ(delta.audio.get()->energy, 1.0f);   // the click's own frame is the loudest
    EXPECT_FALSE(delta.video.get());
    EXPECT_TRUE(movieAt(30));
    EXPECT_EQ(clicker->prompt()->text(), QString::fromLatin1(WaveformClicker::videoPrompt));
    EXPECT_TRUE(clicker->resetButton()->isVisible());

    // Four bars after the sound: 4 / 30 s is 133 ms.
    clickBar(34);
    ASSERT_TRUE(delta.video.get());
    EXPECT_EQ(*delta.video.get(), frame(34));
    EXPECT_TRUE(movieAt(34));
    EXPECT_FALSE(clicker->prompt()->isVisible());
    EXPECT_EQ(clicker->result()->text(), QStringLiteral("Your video is delayed by 133ms"));
    EXPECT_EQ(clicker->saveButton()->text(), QStringLiteral("Save Delay (133ms)"));

    // A third click moves the picture's mark only.
    clickBar(27);
    // Bar 27 lies three frames before the sound at 30, so the delay turns negative: -3 / 30 s is
    // -100 ms.
    EXPECT_EQ(*delta.audio.get(), frame(30));
    EXPECT_EQ(*delta.video.get(), frame(27));
    EXPECT_EQ(clicker->result()->text(), QStringLiteral("Your video is delayed by -100ms"));

    clicker->resetButton()->click();
    EXPECT_FALSE(delta.audio.get());
    EXPECT_FALSE(delta.video.get());
    EXPECT_EQ(clicker->prompt()->text(), QString::fromLatin1(WaveformClicker::audioPrompt));
}

TEST_F(WaveformClickerTest, BarsAreColouredByTheMarksTheyCarry)
{
    // A delta of its own, so the colours can be tested without clicking or touching the
    // calculator's marks.
    DelayCalculator::Delta delta;
    const FrameInfo a = frame(30), v = frame(34), other = frame(5);
    // With no marks set, a bar gets the half-transparent colour, recognised by its alpha of 128.
    EXPECT_EQ(FrameVisualisation::markColor(a, delta).alpha(), 128);
    delta.audio = a;
    delta.video = v;
    const struct {
        FrameInfo frame;
        QColor colour;
    } cases[] = {{a, QColor(255, 59, 48)}, {v, QColor(255, 204, 0)}, {other, QColor(255, 255, 255, 128)}};
    // rgb() leaves the alpha out, so this loop compares the hue only; the transparency of unmarked
    // bars is covered by the alpha checks.
    for (const auto& c : cases) EXPECT_EQ(FrameVisualisation::markColor(c.frame, delta).rgb(), c.colour.rgb()) << c.frame.id();
    // Sound and picture on the same frame get a third colour instead of one hiding the other.
    delta.video = a;
    EXPECT_EQ(FrameVisualisation::markColor(a, delta).rgb(), QColor(255, 149, 0).rgb());
    // The same time with another energy is another frame.
    EXPECT_EQ(FrameVisualisation::markColor(FrameInfo{a.time, a.energy / 2}, delta).alpha(), 128);

    // Both marks on one bar: no delay, and saving keeps the stored one.
    clickBar(12);
    clickBar(12);
    EXPECT_EQ(clicker->result()->text(), QStringLiteral("Your video is delayed by 0ms"));
    EXPECT_EQ(clicker->saveButton()->text(), QStringLiteral("Save Delay (0ms)"));
    // Checks the painted strip and not just markColor. The step of one pixel keeps the sample
    // inside the bar when its left edge is fractional and gets rounded.
    EXPECT_EQ(strip->grab().toImage().pixelColor(strip->barRect(12).topLeft().toPoint() + QPoint(1, 0)).rgb(),
              QColor(255, 149, 0).rgb());
}

TEST_F(WaveformClickerTest, ADragScrubsTheMovieAndMovesThePicturesMark)
{
    const auto& delta = *calculator->delta();
    // The timeline fills the whole strip, which is what lets xAt below map time to pixels.
    EXPECT_EQ(strip->timelineWidth(), strip->width());
    EXPECT_EQ(strip->widthLabel()->text(), QStringLiteral("Width of timeline %1.000000").arg(strip->width()));
    const int y = strip->stripRect().center().y();
    // Turns a time into a pixel by its share of the movie's duration. On a strip 600 wide, 1 s of
    // a 4 s movie would be at 150.
    auto xAt = [&](double seconds) {
        return int(std::lround(seconds / calculator->player()->info().duration.value() * strip->timelineWidth()));
    };

    // Less than the drag distance is a click, not a drag.
    drag(strip->barRect(30).center().toPoint(), {strip->barRect(30).center().toPoint() + QPoint(4, 0)});
    ASSERT_TRUE(delta.audio.get());
    EXPECT_EQ(delta.audio.get()->id(), 30);
    EXPECT_FALSE(delta.video.get());

    // The first move of 20 pixels is enough to start a drag. The sound is already marked at 30, so
    // the drag carries the picture's mark, ending at 2 s.
    drag(QPoint(xAt(1.0), y), {QPoint(xAt(1.0) + 20, y), QPoint(xAt(1.5), y), QPoint(xAt(2.0), y)});
    EXPECT_EQ(delta.audio.get()->id(), 30);
    ASSERT_TRUE(delta.video.get());
    // 2 s at 30 frames a second is frame 60. One frame either way is allowed because the time was
    // rounded to a whole pixel.
    EXPECT_NEAR(double(delta.video.get()->id()), 60, 1);
    // Compares with the frame that was really marked, so the tolerance above does not weaken this
    // check.
    EXPECT_TRUE(movieAt(int(delta.video.get()->id())));

    // Beyond the last frame nothing is marked; left of the strip the first frame is.
    const auto before = delta.video.get();
    drag(QPoint(xAt(2.0), y), {QPoint(strip->width() + 200, y)});
    EXPECT_EQ(delta.video.get(), before);
    drag(QPoint(xAt(0.5), y), {QPoint(-50, y)});
    EXPECT_EQ(delta.video.get()->id(), 0);
}

TEST_F(WaveformClickerTest, SavingForASourceThatIsNoMicrophoneStoresNothingAndEndsTheCalibration)
{
    clickBar(30);
    clickBar(31);
    // The fixture's calibration has the default source, so no stored delay is added: one frame is
    // 33 ms and nothing more.
    EXPECT_EQ(clicker->saveButton()->text(), QStringLiteral("Save Delay (33ms)"));
    clicker->saveButton()->click();
    // click() runs its handlers before it returns, so a calculator still present here shows that
    // clearing it was put off to the event loop.
    EXPECT_EQ(AppState::shared().delayCalculator.get(), calculator);   // not from inside the click
    ASSERT_TRUE(test::spinUntil([] { return AppState::shared().delayCalculator.get() == nullptr; }));
}

TEST_F(WaveformClickerTest, TheMovieShowsWithoutControlsAndTakesNoClicks)
{
    VideoPlayerView* view = clicker->playerView();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->controlsHidden());
    EXPECT_FALSE(view->playButton()->isVisible());
    ASSERT_TRUE(clicker->movieShield());
    // The shield's geometry equals the view's own rectangle, so it covers the whole picture and is
    // placed in the view's coordinates.
    EXPECT_EQ(clicker->movieShield()->geometry(), view->rect());
    QTest::mouseClick(clicker->movieShield(), Qt::LeftButton);
    // Lets pending events run first; otherwise playback that was about to start would go
    // unnoticed.
    test::spinEvents();
    EXPECT_FALSE(view->isPlaying());
}

} // namespace
} // namespace vantle
