// Frame-timing statistics over a clock the test sets: what each frame records, what a
// time stamp going backwards discards, the bounds of the lists, the derived figures and
// the thinned change notices.
#include "app/services/PresentationTimestampStatistics.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vantle {
namespace {

MediaTime ms(std::int64_t milliseconds) { return {milliseconds, 1000, MediaTime::Valid, 0}; }

class PresentationTimestampStatisticsTest : public ::testing::Test {
protected:
    void SetUp() override { stats.setClock([this] { return clockSeconds; }); }

    // Frames at 30 per second whose clock runs `ahead` seconds ahead of their time stamps.
    void addFrames(int count, double ahead = 0)
    {
        for (int i = 0; i < count; ++i, ++frame) {
            clockSeconds = double(frame) / 30 + ahead;
            stats.addFrame(MediaTime{frame, 30, MediaTime::Valid, 0});
        }
    }
    int noticesAfterEvents(QSignalSpy& spy)
    {
        QCoreApplication::processEvents();
        return int(spy.size());
    }

    PresentationTimestampStatistics stats;
    double clockSeconds = 0;
    std::int64_t frame = 0;
};

TEST_F(PresentationTimestampStatisticsTest, TheFirstNoticesComeWithTheThirtyFirstAndSixtyFirstFrames)
{
    QSignalSpy notices(&stats, &ObservableObject::willChange);
    addFrames(1);
    EXPECT_EQ(stats.samples.array.size(), 1u);
    EXPECT_TRUE(stats.frameIntervals.array.empty());
    EXPECT_EQ(stats.latenesses.array.size(), 1u);
    addFrames(29);
    EXPECT_EQ(noticesAfterEvents(notices), 0);
    addFrames(1);   // the 31st
    EXPECT_EQ(notices.size(), 0) << "queued to the event loop, not sent at once";
    EXPECT_EQ(noticesAfterEvents(notices), 1);
    addFrames(29);
    EXPECT_EQ(noticesAfterEvents(notices), 1);
    addFrames(1);   // the 61st
    EXPECT_EQ(noticesAfterEvents(notices), 2);

    // Emptied lists do not restart the count: the next notice is still the 91st frame's.
    stats.reset();
    EXPECT_TRUE(stats.samples.array.empty() && stats.frameIntervals.array.empty() && stats.latenesses.array.empty());
    EXPECT_EQ(stats.totalFrames, 61);
    addFrames(29);
    EXPECT_EQ(noticesAfterEvents(notices), 2);
    addFrames(1);
    EXPECT_EQ(noticesAfterEvents(notices), 3);
}

TEST_F(PresentationTimestampStatisticsTest, ListsStayBoundedWhileTheCountsGoOn)
{
    addFrames(151);
    EXPECT_EQ(stats.samples.array.size(), 150u);
    EXPECT_EQ(stats.latenesses.array.size(), 150u);
    EXPECT_EQ(stats.frameIntervals.array.size(), 150u);   // all 150 intervals measured
    EXPECT_EQ(stats.samples.array.front().second, (MediaTime{1, 30, MediaTime::Valid, 0}));
    EXPECT_EQ(stats.samples.writeCount, 151u);
    EXPECT_EQ(stats.totalFrames, 151);
    for (const auto& [time, interval] : stats.frameIntervals.array) EXPECT_EQ(interval, (MediaTime{1, 30, 1, 0}));
    EXPECT_EQ(stats.frameIntervalRange(), std::make_pair(33, 33));   // 1/30 s, truncated
}

TEST_F(PresentationTimestampStatisticsTest, ATimeStampGoingBackwardsDiscardsTheNewerHistory)
{
    for (std::int64_t t : {100, 200, 300, 400}) stats.addFrame(ms(t));
    stats.addFrame(ms(250));   // keeps 100 and 200, measures from 200
    ASSERT_EQ(stats.samples.array.size(), 3u);
    EXPECT_EQ(stats.samples.array[1].second, ms(200));
    EXPECT_EQ(stats.frameIntervals.array.back().second, ms(50));
    EXPECT_EQ(stats.frameIntervals.array.size(), 4u);

    stats.addFrame(ms(50));   // nothing older remains: no interval for it
    EXPECT_EQ(stats.samples.array.size(), 1u);
    EXPECT_EQ(stats.frameIntervals.array.size(), 4u);

    // More than 1000 s behind leaves too; exactly 1000 s stays.
    stats.addFrame(ms(1'000'050));
    EXPECT_EQ(stats.samples.array.size(), 2u);
    stats.addFrame(ms(1'000'051));
    EXPECT_EQ(stats.samples.array.size(), 2u);
    EXPECT_EQ(stats.samples.array.front().second, ms(1'000'050));
}

TEST_F(PresentationTimestampStatisticsTest, FramesAheadOfTheClockAreLate)
{
    EXPECT_EQ(stats.averageLateness(), 0);
    clockSeconds = 0;
    for (std::int64_t t : {100, 300, 500}) stats.addFrame(ms(t));
    EXPECT_EQ(stats.lateFrames, 3);
    EXPECT_EQ(stats.latenesses.array[1], ms(300));   // the whole time stamp while the clock reads zero
    EXPECT_DOUBLE_EQ(stats.averageLateness(), 0.3);

    clockSeconds = 10;   // the clock passes the frames: early, negative lateness
    stats.addFrame(ms(600));
    EXPECT_EQ(stats.lateFrames, 3);
    EXPECT_EQ(stats.latenesses.array.back(), ms(-9400));
    EXPECT_EQ(stats.totalFrames, 4);
    EXPECT_EQ(stats.timeRange(), std::make_pair(0.0, 10.0));
}

TEST_F(PresentationTimestampStatisticsTest, TheIntervalDomainDependsOnHowManyIntervalsAreNumbers)
{
    EXPECT_EQ(stats.timeRange(), std::make_pair(0.0, 0.0));
    EXPECT_EQ(stats.frameIntervalRange(), std::make_pair(0, 300));
    stats.addFrame(ms(0));
    stats.addFrame(ms(40));
    EXPECT_EQ(stats.frameIntervalRange(), std::make_pair(0, 300));   // one interval

    // Frames without a valid time stamp give intervals that are no number.
    PresentationTimestampStatistics invalid;
    invalid.addFrame(ms(0));
    invalid.addFrame(MediaTime::invalid());
    invalid.addFrame(MediaTime::invalid());
    ASSERT_EQ(invalid.frameIntervals.array.size(), 2u);
    EXPECT_EQ(invalid.frameIntervalRange(), std::make_pair(0, 60));

    stats.addFrame(ms(57));
    stats.addFrame(ms(157));
    EXPECT_EQ(stats.frameIntervalRange(), std::make_pair(17, 100));
}

} // namespace
} // namespace vantle
