// The audio sync diagnostics: nothing but the two buttons before a capture; a capture
// shows the record's summary and report, the charts appear with the first input buffer,
// a second capture replaces the record, and "Reset Audio" changes nothing.
#include "app/audio-ui/AudioSyncDebugView.h"

#include "app/audio-ui/AudioDebugBarChart.h"
#include "app/audio-ui/AudioDebugTimelineView.h"
#include "app/audio/AudioDebugTimeline.h"
#include "app/audio/AudioState.h"
#include "tests/support/TestSupport.h"

#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(AudioSyncDebugView, CapturesShowAndReplaceTheRecord)
{
    // The default locale is process-wide, so it is fixed before any text is built and set to the
    // system's again at the end of the test.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    AudioState& audio = AudioState::shared();
    AudioSyncDebugView view(audio);
    view.show();
    EXPECT_EQ(view.timelineView(), nullptr);
    EXPECT_EQ(view.captureButton()->text(), QStringLiteral("Capture Audio Debug Info"));
    EXPECT_EQ(view.resetButton()->text(), QStringLiteral("Reset Audio"));

    // The reset comes before any capture, so a record it made by mistake would show as a non-null
    // timeline. AudioState is shared by the process, so this also relies on no earlier test having
    // left a record there.
    view.resetButton()->click();
    EXPECT_FALSE(audio.audioDebugTimeline.get());
    EXPECT_EQ(view.timelineView(), nullptr);

    view.captureButton()->click();
    AudioDebugTimelineView* shown = view.timelineView();
    ASSERT_TRUE(shown);
    // The first record is kept for two uses: the test writes into it as a recorder would, and
    // later compares it with the second capture's record.
    const auto record = audio.audioDebugTimeline.get();
    EXPECT_EQ(shown->timeline(), record);
    EXPECT_EQ(shown->summaryEditor()->toPlainText(), record->summary());
    EXPECT_EQ(shown->reportEditor()->toPlainText(), record->timingReport());
    EXPECT_TRUE(shown->reportEditor()->isReadOnly());
    EXPECT_EQ(shown->reportEditor()->height(), 100);
    // isHidden() reports the chart's own hidden flag, so the answer does not depend on whether its
    // parents are on screen.
    EXPECT_TRUE(shown->sampleTimeChart()->isHidden()) << "no input buffer, no chart";
    EXPECT_TRUE(shown->hostTimeChart()->isHidden());

    // What a recorder writes into the record shows at once; an edit is refused.
    record->playheadPosition = AudioTimeStamp{.mSampleTime = 100, .mHostTime = 50};
    // Against the playhead at sample 100 and host 50, the first buffer's row reads 90, then 90 -
    // 100 = -10, then 50 - 80 = -30. The charts show the same distances without the sign, 10 and
    // 30.
    record->routerBuffers = {AudioTimeStamp{.mSampleTime = 90, .mHostTime = 80}, AudioTimeStamp{.mSampleTime = 1}};
    EXPECT_TRUE(shown->reportEditor()->toPlainText().contains(QStringLiteral("Input   \t90\t-10\t-30")));
    EXPECT_FALSE(shown->sampleTimeChart()->isHidden());
    EXPECT_EQ(shown->sampleTimeChart()->inputValue(), 10);
    EXPECT_EQ(shown->hostTimeChart()->inputValue(), 30);
    EXPECT_EQ(shown->sampleTimeChart()->valueTitle(), QStringLiteral("Sample Time"));
    EXPECT_EQ(shown->hostTimeChart()->valueTitle(), QStringLiteral("Host Time"));
    shown->summaryEditor()->setFocus();
    QTest::keyClicks(shown->summaryEditor(), QStringLiteral("typed"));
    EXPECT_EQ(shown->summaryEditor()->toPlainText(), record->summary());
    // Grabbing the view runs its painting with both charts showing.
    EXPECT_FALSE(shown->grab().isNull());

    // From here the timeline view is asked for again, not read through the earlier pointer,
    // because a capture may replace the widget.
    view.captureButton()->click();
    ASSERT_TRUE(view.timelineView());
    EXPECT_NE(audio.audioDebugTimeline.get(), record);
    EXPECT_EQ(view.timelineView()->timeline(), audio.audioDebugTimeline.get());
    EXPECT_FALSE(view.timelineView()->reportEditor()->toPlainText().contains(QStringLiteral("Input")))
        << "the earlier record's buffers no longer show";
    QLocale::setDefault(QLocale::system());
}

} // namespace
} // namespace vantle
