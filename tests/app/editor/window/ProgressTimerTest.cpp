/*
 * Tests the elapsed time display without waiting for real time. A hand-driven ticker is passed
 * into the timer, which stores its tick callback there when shown; the test then fires that
 * callback once per pretended second and reads the label. The timer owns the ticker, so both sides
 * meet in a shared state block that the test keeps hold of.
 */
#include "app/editor/window/ProgressTimer.h"

#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace vantle;

namespace {

// Ticks when the test says so, and only while the timer has it started.
struct ManualTicker final : ProgressTimer::Ticker {
    // Kept apart from the ticker because the ticker itself is moved into the timer, out of the
    // test's reach.
    struct Shared {
        std::function<void()> tick;
        int interval = 0;
        int starts = 0;
        bool running = false;
    };
    explicit ManualTicker(std::shared_ptr<Shared> shared) : shared(std::move(shared)) {}
    void start(int intervalMs, std::function<void()> tick) override
    {
        shared->interval = intervalMs;
        shared->tick = std::move(tick);
        shared->running = true;
        ++shared->starts;
    }
    void stop() override { shared->running = false; }
    std::shared_ptr<Shared> shared;
};

struct TimerOnScreen {
    TimerOnScreen() : ticks(std::make_shared<ManualTicker::Shared>()), timer(std::make_unique<ManualTicker>(ticks)) {}
    void advance(int seconds)
    {
        // The running flag is read again before each tick, so a stop in the middle of a run drops
        // the remaining ticks.
        for (int i = 0; i < seconds; ++i)
            if (ticks->running) ticks->tick();
    }
    QString shown() const { return timer.elapsedLabel()->text(); }

    // Must stay declared before the timer: members are initialised in this order, and the timer's
    // ticker is built from this pointer.
    std::shared_ptr<ManualTicker::Shared> ticks;
    ProgressTimer timer;
};

} // namespace

TEST(ProgressTimer, ElapsedTextHasMinutesAndPaddedSeconds)
{
    // Minutes do not roll over into hours: 3725 seconds is 62 * 60 + 5, shown as 62:05.
    const std::pair<double, const char*> cases[] = {
        {0, "0:00"},   {9, "0:09"},    {59, "0:59"},    {60, "1:00"},    {61, "1:01"},
        {600, "10:00"}, {3599, "59:59"}, {3600, "60:00"}, {3725, "62:05"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(ProgressTimer::elapsedText(seconds), text) << seconds;
}

TEST(ProgressTimer, CountsTicksWhileShownAndStartsAgainWhenShownAgain)
{
    TimerOnScreen screen;
    EXPECT_EQ(screen.timer.captionLabel()->text(), "Generating script... ");
    EXPECT_EQ(screen.timer.bar()->minimum(), 0);
    EXPECT_EQ(screen.timer.bar()->maximum(), 0);   // indeterminate
    EXPECT_EQ(screen.shown(), "0:00");
    EXPECT_EQ(screen.ticks->starts, 0);   // nothing ticks before the line is on screen

    screen.timer.show();
    EXPECT_EQ(screen.ticks->interval, 1000);
    screen.advance(1);
    EXPECT_EQ(screen.shown(), "0:01");
    screen.advance(59);
    EXPECT_EQ(screen.shown(), "1:00");
    EXPECT_DOUBLE_EQ(screen.timer.elapsedTime(), 60);

    screen.timer.hide();
    EXPECT_FALSE(screen.ticks->running);
    screen.advance(30);   // no ticks reach a hidden timer
    EXPECT_DOUBLE_EQ(screen.timer.elapsedTime(), 60);

    screen.timer.show();
    // Hiding kept the 60 seconds; it is showing again that sets the count back to zero.
    EXPECT_EQ(screen.shown(), "0:00");
    screen.advance(5);
    EXPECT_EQ(screen.shown(), "0:05");
    EXPECT_EQ(screen.ticks->starts, 2);
}
