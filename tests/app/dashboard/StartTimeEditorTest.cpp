// The start time editor on a document's configuration: the clock button sets the current
// hour and keeps the minute, picking a time stores hour and minute with 0 as none (so the
// hour after midnight clears the start time), the clear button removes only the hour,
// and two editors on one configuration stay in step.
#include "app/dashboard/StartTimeEditor.h"

#include "app/model/TarquelleDoc.h"
#include "app/model/TarquelleDocConfiguration.h"

#include <QTimeEdit>
#include <QToolButton>
#include <QTest>

#include <gtest/gtest.h>

namespace vantle {
namespace {

class StartTimeEditorTest : public ::testing::Test {
protected:
    void SetUp() override { StartTimeEditor::currentTime() = [] { return QTime(14, 37); }; }
    void TearDown() override { StartTimeEditor::currentTime() = [] { return QTime::currentTime(); }; }

    std::shared_ptr<TarquelleDocConfiguration> config = TarquelleDoc::defaultConfiguration();
    StartTimeEditor editor{config};
};

TEST_F(StartTimeEditorTest, TheClockButtonSetsTheCurrentHourAndKeepsTheMinute)
{
    ASSERT_FALSE(editor.showsTime());
    QTest::mouseClick(editor.clockButton(), Qt::LeftButton);
    EXPECT_EQ(config->startingHour.get(), 14);
    EXPECT_EQ(config->startingMinute.get(), std::nullopt);
    ASSERT_TRUE(editor.showsTime());
    EXPECT_EQ(editor.timeField()->time(), QTime(14, 0));

    // Clearing removes only the hour; setting again brings the earlier minute back.
    config->startingMinute = qint64(20);
    QTest::mouseClick(editor.clearButton(), Qt::LeftButton);
    EXPECT_EQ(config->startingHour.get(), std::nullopt);
    EXPECT_EQ(config->startingMinute.get(), 20);
    EXPECT_FALSE(editor.showsTime());
    QTest::mouseClick(editor.clockButton(), Qt::LeftButton);
    EXPECT_EQ(editor.timeField()->time(), QTime(14, 20));
}

TEST_F(StartTimeEditorTest, APickedTimeStoresZeroAsNone)
{
    struct Case {
        QTime picked;
        std::optional<qint64> hour;
        std::optional<qint64> minute;
        bool showsTime;
    };
    const Case cases[] = {
        {QTime(9, 5), 9, 5, true},
        {QTime(9, 0), 9, std::nullopt, true},
        {QTime(0, 30), std::nullopt, 30, false},
        {QTime(23, 59), 23, 59, true},
    };
    StartTimeEditor other(config);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked.toString().toStdString());
        config->startingHour = qint64(12);
        editor.timeField()->setTime(c.picked);
        EXPECT_EQ(config->startingHour.get(), c.hour);
        EXPECT_EQ(config->startingMinute.get(), c.minute);
        EXPECT_EQ(editor.showsTime(), c.showsTime);
        // The second editor on the same document follows.
        EXPECT_EQ(other.showsTime(), c.showsTime);
        if (c.showsTime) {
            EXPECT_EQ(other.timeField()->time(), c.picked);
        }
    }
}

TEST_F(StartTimeEditorTest, StoredValuesOutOfRangeAreShownClamped)
{
    EXPECT_EQ(StartTimeEditor::shownTime(31, 75), QTime(23, 59));
    EXPECT_EQ(StartTimeEditor::shownTime(-4, std::nullopt), QTime(0, 0));
    config->startingMinute = qint64(90);
    config->startingHour = qint64(40);
    EXPECT_TRUE(editor.showsTime());
    EXPECT_EQ(editor.timeField()->time(), QTime(23, 59));
    // Showing it wrote nothing back.
    EXPECT_EQ(config->startingHour.get(), 40);
    EXPECT_EQ(config->startingMinute.get(), 90);
}

} // namespace
} // namespace vantle
