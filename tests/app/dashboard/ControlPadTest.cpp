// The look every pad of the dashboard shares, as the dashboard builds its pads: the name
// label (an italic caption, an optional smaller second line that never widens the pad)
// and the drop-down indicator, 44 wide at any pad width, whose whole area opens the menu.
#include "app/dashboard/ControlPad.h"

#include "app/dashboard/DashboardAsideButton.h"
#include "app/dashboard/DashboardCameraButton.h"
#include "app/dashboard/DashboardView.h"
#include "app/dashboard/ShrinkToFitLabel.h"
#include "tests/app/dashboard/DashboardCameras.h"
#include "tests/support/TestSupport.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace vantle {
namespace {

class ControlPadTest : public ::testing::Test {
protected:
    void SetUp() override { VideoSourcesState::install(&cameras); }
    void TearDown() override { VideoSourcesState::install(nullptr); }

    test::DashboardCameras cameras;
};

TEST_F(ControlPadTest, TheDashboardsPadsShowTheirNameLabel)
{
    DashboardView dashboard(false);
    ControlPad* aside = qobject_cast<DashboardAsideButton*>(dashboard.pads()[4])->pad();
    ControlPad* camera = qobject_cast<DashboardCameraButton*>(dashboard.pads()[1])->pad();

    // Without a second line only the italic caption shows.
    ASSERT_NE(aside->captionLabel(), nullptr);
    EXPECT_EQ(aside->captionLabel()->text(), QStringLiteral("Aside 3D"));
    EXPECT_TRUE(aside->captionLabel()->font().italic());
    EXPECT_EQ(aside->captionLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(aside->titleLabel(), nullptr);

    // With one, the second line is plain text in the smaller caption font, which may
    // shrink to 90 % before it is cut.
    ASSERT_NE(camera->titleLabel(), nullptr);
    EXPECT_EQ(camera->titleLabel()->text(), QStringLiteral("Select camera..."));
    EXPECT_EQ(camera->titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_FALSE(camera->titleLabel()->font().italic());
    EXPECT_LT(camera->titleLabel()->font().pointSizeF(), camera->captionLabel()->font().pointSizeF());
    EXPECT_DOUBLE_EQ(camera->titleLabel()->property("minimumScaleFactor").toDouble(), 0.9);

    // A long second line is cut at the pad's edge instead of widening the pad, and a
    // changed one replaces the old line.
    const QSize before = camera->minimumSizeHint();
    camera->setTitle(QString(400, u'x'));
    EXPECT_EQ(camera->minimumSizeHint(), before);
    EXPECT_EQ(camera->findChildren<QLabel*>().size(), aside->findChildren<QLabel*>().size() + 1)
        << "one label more than the pad without a second line, not one per change";
    camera->setTitle(std::nullopt);
    EXPECT_EQ(camera->titleLabel(), nullptr);
}

TEST_F(ControlPadTest, TheIndicatorIsFortyFourWideAndItsWholeAreaOpensTheMenu)
{
    DashboardCameraButton button;
    ControlPad* pad = button.pad();
    ASSERT_NE(pad->menu(), nullptr);
    ASSERT_NE(pad->indicatorLabel(), nullptr);
    int clicks = 0;
    QObject::connect(pad, &ControlPad::clicked, [&] { ++clicks; });
    cameras.mainCamera = SourceSelection::none();
    for (const int width : {200, 480}) {
        SCOPED_TRACE(width);
        button.resize(width, 50);
        button.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
        EXPECT_EQ(pad->indicatorLabel()->width(), 44);
        EXPECT_EQ(pad->indicatorLabel()->geometry().right(), pad->width() - 1) << "at the trailing edge";
        EXPECT_EQ(pad->indicatorRect(), QRect(pad->width() - 44, 0, 44, pad->height()));

        // Right of the divider, even near the edge where nothing is drawn, the menu opens
        // and the pad is not clicked.
        for (const QPoint at : {pad->indicatorRect().center(), pad->indicatorRect().topRight() + QPoint(-1, 2)}) {
            QTest::mouseClick(pad, Qt::LeftButton, {}, at);
            EXPECT_TRUE(pad->menu()->isVisible());
            pad->menu()->hide();
        }
        EXPECT_EQ(clicks, 0);
        // On the label the pad is clicked and no menu opens.
        QTest::mouseClick(pad, Qt::LeftButton, {}, QPoint(20, 25));
        EXPECT_FALSE(pad->menu()->isVisible());
        EXPECT_EQ(clicks, 1);
        clicks = 0;
    }
}

// The second line of a pad shrinks its font to fit the pad, never below 90 % of the
// caption size; a line too long even then is elided, and one that fits keeps its size.
TEST_F(ControlPadTest, TheSecondLineShrinksToNinetyPercentToFitBeforeItIsElided)
{
    DashboardCameraButton button;
    ControlPad* pad = button.pad();
    button.resize(480, 50);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));

    // Lays the pad out with that second line and waits until the line shows.
    const auto showTitle = [&](const QString& text) {
        pad->setTitle(text);
        pad->layout()->activate();
        ShrinkToFitLabel* line = nullptr;
        test::spinUntil([&] {
            line = qobject_cast<ShrinkToFitLabel*>(pad->titleLabel());
            return line && line->isVisible();
        });
        return line;
    };
    // The line's full size and the room the pad gives it, read off a first line.
    ASSERT_TRUE(showTitle(QStringLiteral("Desk Cam")));
    const QFont full = qobject_cast<ShrinkToFitLabel*>(pad->titleLabel())->fullSizeFont();
    const qreal room = pad->titleLabel()->contentsRect().width();
    const auto widthAt = [](const QFont& font, const QString& text) { return QFontMetricsF(font).horizontalAdvance(text); };
    // A line a little wider than the room: it fits at 95 % of the full size.
    QString slightlyLong = QStringLiteral("Cam ");
    while (widthAt(full, slightlyLong + u'x') <= room / 0.95) slightlyLong += u'x';
    ASSERT_GT(widthAt(full, slightlyLong), room) << "the pad is too narrow for the case";

    enum class Fit { fullSize, shrunk, elided };
    const struct {
        QString text;
        Fit fit;
    } cases[] = {{QStringLiteral("Desk Cam"), Fit::fullSize}, {slightlyLong, Fit::shrunk}, {QString(400, u'x'), Fit::elided}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ShrinkToFitLabel* line = showTitle(c.text);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->contentsRect().width(), room);
        const qreal size = line->font().pointSizeF();
        switch (c.fit) {
        case Fit::fullSize:
            EXPECT_DOUBLE_EQ(size, full.pointSizeF());
            EXPECT_EQ(line->shownText(), c.text);
            break;
        case Fit::shrunk:
            EXPECT_LT(size, full.pointSizeF());
            EXPECT_GE(size, full.pointSizeF() * 0.9 - 1e-9);
            EXPECT_LE(widthAt(line->font(), c.text), room);
            EXPECT_EQ(line->shownText(), c.text) << "a line that fits once smaller is not cut";
            break;
        case Fit::elided:
            EXPECT_NEAR(size, full.pointSizeF() * 0.9, 1e-9);
            EXPECT_TRUE(line->shownText().endsWith(u'\u2026')) << line->shownText().toStdString();
            EXPECT_LE(widthAt(line->font(), line->shownText()), room);
            break;
        }
    }
}

} // namespace
} // namespace vantle
