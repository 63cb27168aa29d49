/*
 * Drives the presentation's clock by hand: a test sets the time in `now`, starts the timer and
 * calls timerFired() itself, so no real second has to pass. Work the presentation puts off waits
 * in `deferred` until runDeferred(). Results are read in three places: the HUD's time text, the
 * clock faces and hides recorded by the renderer, and countdown(), which can be asked without a
 * tick. The start time comes from the document's hour and minute, or from the moment of starting
 * when no hour is set.
 */
#include "tests/app/shell/PresentationFixture.h"

#include "app/model/TarquelleDocConfiguration.h"

#include <QPointer>

using namespace vantle;
using namespace vantle::test;

namespace {

// Adds a ready live document and a manual tick to the shared fixture, whose clock the tests take
// to begin at 10:15:00.
class PresentationClockTest : public PresentationFixture {
protected:
    // A live document of two cards, the first current, starting at `hour`:`minute` when given.
    std::shared_ptr<TarquelleDoc> liveDocument(std::optional<qint64> hour = std::nullopt,
                                               std::optional<qint64> minute = std::nullopt)
    {
        // The start time and the current card are set before the document goes live, so a test can
        // call startTimer() right away.
        auto document = makeDocument(2);
        document->configuration()->startingHour = hour;
        document->configuration()->startingMinute = minute;
        document->script()->selectCard(cardAt(document, 0)->id());
        presentation().latestDoc = document;
        return document;
    }
    QString timeText() const { return HUDService::shared().timeText.get(); }
    // One tick of the clock at `now` plus `seconds`.
    void tickAfter(qint64 seconds)
    {
        // The advance stays in `now`, so calls add up, and 0 ticks again at the same moment.
        now = now.addSecs(seconds);
        presentation().timerFired(now);
    }
};

TEST_F(PresentationClockTest, ClockTextsAreMinutesUnderAnHourAndHoursFromThere)
{
    // 3725 is 1 hour, 2 minutes and 5 seconds, so "1:02:05". Whole days fall away: 90000 - 86400 =
    // 3600 gives "1:00:00". A negative count shows as zero.
    const std::pair<qint64, const char*> cases[] = {
        {0, "0:00"},    {-5, "0:00"},      {1, "0:01"},       {59, "0:59"},       {60, "1:00"},
        {75, "1:15"},   {247, "4:07"},     {3599, "59:59"},   {3600, "1:00:00"},  {3725, "1:02:05"},
        {86399, "23:59:59"}, {86400, "0:00"}, {86401, "0:01"}, {90000, "1:00:00"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(Presentation::clockText(seconds), QString::fromLatin1(text)) << seconds;
}

TEST_F(PresentationClockTest, StartingWithoutAnHourShowsZeroAtOnceAndCountsUp)
{
    liveDocument();

    presentation().startTimer();
    EXPECT_EQ(presentation().startTime(), now);
    EXPECT_EQ(HUDService::shared().nextCard.get(), cardAt(presentation().latestDoc.get(), 1));
    ASSERT_EQ(deferred.size(), 1u);
    EXPECT_EQ(deferred.front().first, 20);   // the first text comes without waiting for a tick
    runDeferred();
    EXPECT_EQ(timeText(), QStringLiteral("0:00"));

    tickAfter(1);
    EXPECT_EQ(timeText(), QStringLiteral("0:01"));
    // 1 second and 1.999 more make 2.999 since the start, which shows as "0:02".
    now = now.addMSecs(1999);   // truncated, not rounded
    presentation().timerFired(now);
    EXPECT_EQ(timeText(), QStringLiteral("0:02"));
    // The start was just now: the face greets it with "GO!" until three seconds have passed.
    EXPECT_EQ(renderer.clockFaces.size(), 2u);
    EXPECT_EQ(renderer.clockFaces.back().second, QStringLiteral("GO!"));
    // Now 3.999 seconds have passed, so no third face is drawn and the plane is hidden.
    tickAfter(1);
    EXPECT_EQ(renderer.clockFaces.size(), 2u);
    EXPECT_TRUE(renderer.clockPlaneHidden);
}

TEST_F(PresentationClockTest, AStartHourAlreadyPastCountsUpFromThatHour)
{
    liveDocument(9, 30);   // started at 10:15:00

    presentation().startTimer();
    EXPECT_EQ(presentation().startTime(), QDateTime(now.date(), QTime(9, 30)));
    runDeferred();
    // The first text is zero even though the start lies 45 minutes back; the tick below is what
    // works out the real time, 10:15:01 less 9:30:00, or "45:01".
    EXPECT_EQ(timeText(), QStringLiteral("0:00"));

    tickAfter(1);
    EXPECT_EQ(timeText(), QStringLiteral("45:01"));
    EXPECT_TRUE(renderer.clockFaces.empty());
}

TEST_F(PresentationClockTest, ALaterStartHourCountsDownOnTheClockFaceDuringTheLastHour)
{
    now = QDateTime(now.date(), QTime(17, 30));
    // A missing minute counts as 0, so the start is 18:00, 1800 seconds ahead.
    liveDocument(18);
    presentation().startTimer();
    runDeferred();

    tickAfter(0);
    EXPECT_EQ(timeText(), QStringLiteral("0:00"));
    ASSERT_EQ(renderer.clockFaces.size(), 1u);
    EXPECT_EQ(renderer.clockFaces.back(), (std::pair<qint64, QString>{1800, QStringLiteral("30:00")}));
    EXPECT_EQ(presentation().countdown(), (Presentation::Countdown{1800, QStringLiteral("30:00")}));

    // At the start the face shows "GO!" for three ticks, then hides; the time counts up.
    now = QDateTime(now.date(), QTime(17, 59, 59));
    // The ticks at 18:00:00, 18:00:01 and 18:00:02 draw "GO!", which with the earlier "30:00"
    // makes four faces. The one at 18:00:03 hides the plane.
    tickAfter(1);
    EXPECT_EQ(renderer.clockFaces.back().second, QStringLiteral("GO!"));
    tickAfter(1);
    tickAfter(1);
    EXPECT_EQ(renderer.clockFaces.size(), 4u);
    EXPECT_EQ(renderer.clockFaces.back(), (std::pair<qint64, QString>{0, QStringLiteral("GO!")}));
    EXPECT_EQ(renderer.hides, 0);
    tickAfter(1);
    EXPECT_EQ(renderer.hides, 1);
    EXPECT_TRUE(renderer.clockPlaneHidden);
    EXPECT_EQ(timeText(), QStringLiteral("0:03"));
    tickAfter(1);
    EXPECT_EQ(renderer.hides, 1);   // hidden already
}

TEST_F(PresentationClockTest, MoreThanAnHourAheadKeepsTheFaceHidden)
{
    now = QDateTime(now.date(), QTime(8, 0));
    liveDocument(9, 30);
    presentation().startTimer();
    // The plane has to be showing, or the tick would have nothing to hide and the count of hides
    // would stay 0.
    renderer.clockPlaneHidden = false;   // left over from an earlier presentation

    tickAfter(1);

    EXPECT_TRUE(renderer.clockFaces.empty());
    EXPECT_EQ(renderer.hides, 1);
    EXPECT_EQ(timeText(), QStringLiteral("0:00"));
    // From 8:00:01 to 9:30 is 5400 - 1 seconds: countdown() reports the remaining time even while
    // the face is hidden.
    EXPECT_EQ(presentation().countdown().seconds, 5399);
}

TEST_F(PresentationClockTest, CountdownRoundsUpTheRemainingSeconds)
{
    liveDocument(10, 16);   // one minute ahead of 10:15:00
    presentation().startTimer();
    struct Case {
        int msecs;   // after 10:15:00
        Presentation::Countdown expected;
    };
    // At 500 ms, 59.5 seconds remain and round up to 60; at 59500 ms, half a second still counts
    // as 1. "GO!" holds from the start until just before three seconds after it, and from 63000 ms
    // there is no text.
    const Case cases[] = {
        {0, {60, QStringLiteral("1:00")}},      {500, {60, QStringLiteral("1:00")}},
        {59500, {1, QStringLiteral("0:01")}},   {60000, {0, QStringLiteral("GO!")}},
        {62999, {0, QStringLiteral("GO!")}},    {63000, {0, std::nullopt}},
        {3600000, {0, std::nullopt}},
    };
    const QDateTime start = now;
    for (const auto& c : cases) {
        // Counted from the fixed start, not from the case before, so the cases do not depend on
        // their order.
        now = start.addMSecs(c.msecs);
        EXPECT_EQ(presentation().countdown(), c.expected) << c.msecs;
    }
}

TEST_F(PresentationClockTest, RestartingKeepsOneTimerAndAnEmptyScriptChangesNothing)
{
    liveDocument();
    presentation().startTimer();
    // A QPointer turns null when its object is deleted, so the check below accepts an old timer
    // that was deleted, reused or merely stopped.
    const QPointer<QTimer> first(const_cast<QTimer*>(presentation().timer()));
    now = now.addSecs(30);
    presentation().startTimer();
    EXPECT_EQ(presentation().startTime(), now);
    ASSERT_TRUE(presentation().timer());
    EXPECT_TRUE(presentation().timer()->isActive());
    EXPECT_TRUE(!first || first == presentation().timer() || !first->isActive());   // the old one stopped

    const QDateTime running = now;
    // With no cards, startTimer() leaves everything alone: the earlier start time stays and the
    // timer goes on running.
    presentation().latestDoc = makeDocument(0);
    now = now.addSecs(30);
    presentation().startTimer();
    EXPECT_EQ(presentation().startTime(), running);
    EXPECT_TRUE(presentation().timer()->isActive());
}

TEST_F(PresentationClockTest, ATickAfterTheFinishWritesNothingAndHidesTheFace)
{
    liveDocument();
    presentation().startTimer();
    runDeferred();
    tickAfter(5);
    EXPECT_EQ(timeText(), QStringLiteral("0:05"));
    presentation().finish();
    // Shown again on purpose, so that the late tick has a face to hide.
    renderer.clockPlaneHidden = false;

    tickAfter(1);

    EXPECT_EQ(timeText(), QStringLiteral("0:05"));
    EXPECT_TRUE(renderer.clockPlaneHidden);
    // After the late tick the timer is stopped, and the text still stands at the last value from
    // before the finish.
    EXPECT_FALSE(presentation().timer()->isActive());
}

TEST_F(PresentationClockTest, AStartTimeTheCalendarCannotFormLeavesTheClockWithoutStart)
{
    // There is no hour 25, so no start time can be formed. The timer runs all the same, but its
    // ticks write no text and draw no face.
    liveDocument(25);
    presentation().startTimer();
    EXPECT_FALSE(presentation().startTime());
    EXPECT_TRUE(presentation().timer()->isActive());
    runDeferred();
    tickAfter(1);
    EXPECT_EQ(timeText(), QString());
    EXPECT_TRUE(renderer.clockFaces.empty());
}

} // namespace
