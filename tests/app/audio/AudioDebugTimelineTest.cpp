// The audio timing record: its report and summary texts in the locale's number format,
// the host-time cell's sign, the chart values of the first buffer, and the audio state's
// capture, which publishes a fresh record each time.
#include "app/audio/AudioDebugTimeline.h"
#include "app/audio/AudioState.h"

#include <QLocale>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Fills timing records by hand and compares the texts and chart values they produce, then takes
// captures through the shared AudioState. The texts follow the default locale, so each test runs
// with US English and the system's locale is put back afterwards. The capture test expects that
// nothing in the process has captured before it.
class AudioDebugTimelineTest : public testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(AudioDebugTimelineTest, AFreshRecordReportsZerosAndOnlyThePlayhead)
{
    AudioDebugTimeline timeline;
    EXPECT_EQ(timeline.timingReport(),
              QStringLiteral("Name    \t\u0394Sample\tvsPlayhead\t\u0394Host Time\nPlayhead\t0\t--\t--\t--\n"));
    EXPECT_EQ(timeline.summary(), QStringLiteral("Total frames scheduled: 0\nFuture frames scheduled: 0\n\n"
                                                 "Main input frames scheduled: 0\n\nVs output frames scheduled: 0\n\n"
                                                 "Max : 0\n\nMax processing interval: 0\n\n"));
    EXPECT_FALSE(timeline.firstBufferChart());
}

TEST_F(AudioDebugTimelineTest, EveryBufferIsARowAgainstThePlayhead)
{
    AudioDebugTimeline timeline;
    // The two difference columns run in opposite directions. Samples are buffer minus playhead, 90
    // - 100 = -10, while host time is playhead minus buffer, 5000 - 5001 = -1 and 5000 - 4999 = 1.
    // Equal host times print as "-0".
    timeline.playheadPosition = AudioTimeStamp{.mSampleTime = 100, .mHostTime = 5000};
    timeline.routerBuffers = {AudioTimeStamp{.mSampleTime = 90, .mHostTime = 5000},
                              AudioTimeStamp{.mSampleTime = 12345.5, .mHostTime = 5001},
                              AudioTimeStamp{.mSampleTime = 100, .mHostTime = 4999}};
    EXPECT_EQ(timeline.timingReport(),
              QStringLiteral("Name    \t\u0394Sample\tvsPlayhead\t\u0394Host Time\nPlayhead\t100\t--\t--\t--\n"
                             "Input   \t90\t-10\t-0\n"
                             "Input   \t12,345.5\t12,245.5\t-1\n"
                             "Input   \t100\t0\t1"));
    // Only the first buffer reaches the charts: the distance, not the signed difference.
    const auto chart = timeline.firstBufferChart();
    ASSERT_TRUE(chart);
    // The distance between 90 and 100, where the report shows -10.
    EXPECT_EQ(chart->sampleTime, 10);
    EXPECT_EQ(chart->hostTime, 0);
}

TEST_F(AudioDebugTimelineTest, HostTimeCellsNeverOverflow)
{
    const std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    // The cell shows the second time minus the first. Differences this large do not fit a signed
    // 64-bit number, so the size has to be kept unsigned and the sign written separately.
    EXPECT_EQ(AudioDebugTimeline::hostTimeCell(0, top), QStringLiteral("18,446,744,073,709,551,615"));
    EXPECT_EQ(AudioDebugTimeline::hostTimeCell(top, 0), QStringLiteral("-18,446,744,073,709,551,615"));
    // Only a strictly later second time goes without the minus sign.
    EXPECT_EQ(AudioDebugTimeline::hostTimeCell(7, 7), QStringLiteral("-0"));
}

TEST_F(AudioDebugTimelineTest, TheSummaryMeasuresScheduledFramesBothWays)
{
    // One record and the texts expected for it. The gap is the distance between scheduled frames
    // and main input frames; it is expected on two lines, because with a single measurement the
    // maximum is that same gap.
    struct Case {
        double scheduled;
        double playhead;
        std::uint32_t mainInput;
        std::optional<double> interval;
        const char* future;
        const char* gap;
        const char* interval_;
    };
    // The first two rows give 500 from either side of 47500. In the third, 1000.75 counts as 1000,
    // so the gap is 4,000,000,000 - 1000. For the gap, -5 is held at 0, giving 3, and 5e9 at
    // 4,294,967,295. An interval of 0.0125 is rounded to three decimals, and a missing one reads
    // as 0.
    const Case cases[] = {
        {48000, 47000, 47500, 0.0125, "1,000", "500", "0.013"},
        {47000, 48000, 47500, std::nullopt, "1,000", "500", "0"},
        {1000.75, 0, 4000000000u, 2, "1,000.75", "3,999,999,000", "2"},
        // No 32-bit count for these: held at the ends of the range.
        {-5, 0, 3, std::nullopt, "-5", "3", "0"},
        {5e9, 0, 0, std::nullopt, "5,000,000,000", "4,294,967,295", "0"},
    };
    for (const Case& c : cases) {
        AudioDebugTimeline timeline;
        timeline.numberOfFramesScheduled = c.scheduled;
        timeline.playheadPosition = AudioTimeStamp{.mSampleTime = c.playhead};
        timeline.mainInputFramesScheduled = c.mainInput;
        timeline.maxProcessingInterval = c.interval;
        const QStringList lines = timeline.summary().split(u'\n');
        SCOPED_TRACE(timeline.summary().toStdString());
        // Eleven line breaks make twelve pieces, the last one empty. The assertion also guards the
        // fixed indexes below.
        ASSERT_EQ(lines.size(), 12);
        EXPECT_EQ(lines[1], QStringLiteral("Future frames scheduled: ") + QString::fromLatin1(c.future));
        EXPECT_EQ(lines[5], QStringLiteral("Vs output frames scheduled: ") + QString::fromLatin1(c.gap));
        EXPECT_EQ(lines[7], QStringLiteral("Max : ") + QString::fromLatin1(c.gap));
        EXPECT_EQ(lines[9], QStringLiteral("Max processing interval: ") + QString::fromLatin1(c.interval_));
    }
}

TEST_F(AudioDebugTimelineTest, FieldsAnnounceTheirChangeBeforeTheyTakeIt)
{
    AudioDebugTimeline timeline;
    double seen = -1;
    // The handler reads the field while the signal is being sent. Starting from -1 tells the two
    // failures apart: -1 means no signal came, 12 means it came too late, and 0 is the old value.
    QObject::connect(&timeline, &ObservableObject::willChange, [&] { seen = timeline.numberOfFramesScheduled.get(); });
    QSignalSpy changed(&timeline, &ObservableObject::changed);
    timeline.numberOfFramesScheduled = 12;
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(AudioDebugTimelineTest, ACaptureReplacesTheRecordWithAFreshOne)
{
    AudioState& audio = AudioState::shared();
    EXPECT_FALSE(audio.audioDebugTimeline.get()) << "no record before the first capture";
    QSignalSpy changed(&audio, &ObservableObject::changed);
    audio.captureAudioDebugInfo();
    auto first = audio.audioDebugTimeline.get();
    ASSERT_TRUE(first);
    EXPECT_EQ(changed.count(), 1);
    // Marks the first record, so that a second capture reusing it would be noticed by its buffer.
    first->routerBuffers = {AudioTimeStamp{.mSampleTime = 5}};
    std::weak_ptr<AudioDebugTimeline> dropped = first;
    // The test's own reference has to go before the next capture, or it would keep the old record
    // alive and the weak pointer could not expire.
    first.reset();
    audio.captureAudioDebugInfo();
    EXPECT_TRUE(dropped.expired()) << "the earlier record is dropped";
    EXPECT_TRUE(audio.audioDebugTimeline.get()->routerBuffers.get().empty());
}

} // namespace
} // namespace vantle
