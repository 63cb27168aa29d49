// The numeric readout, the full meter's geometry and the warnings overlay's levels for
// fixed readings at and around every boundary they draw.
#include "app/audio-ui/FullAudioMeter.h"
#include "app/audio-ui/LUFSInfoView.h"
#include "app/audio-ui/LUFSWarningsOverlay.h"
#include "app/audio-ui/LoudnessColors.h"
#include "app/audio-ui/MeterRefresh.h"
#include "app/audio-ui/WarningsOverlay.h"
#include "app/audio/AudioState.h"
#include "app/audio/engine/LUFSMeterable.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <cmath>
#include <limits>

namespace vantle {
namespace {

// Takes the live readings first and the maxima last, while the constructor wants the integrated
// value, the maxima and then the live readings. All are floats, so a swapped pair would compile
// unnoticed.
std::shared_ptr<TestLUFSMeterable> fixed(float momentary, float shortTerm, float maxMomentary, float maxShortTerm)
{
    return std::make_shared<TestLUFSMeterable>(-300, maxMomentary, maxShortTerm, momentary, shortTerm);
}

// The limit is tested on the reading before rounding: -299.95 is above -300, so it is formatted
// and rounds to "-300.0" instead of becoming the infinity sign.
TEST(LUFSInfoViewText, FormatsOneDecimalAndShowsInfinityAtOrBelowMinus300)
{
    const struct {
        float reading;
        const char* text;
    } cases[] = {
        {-300, "-∞"}, {-1000, "-∞"}, {-std::numeric_limits<float>::infinity(), "-∞"}, {-299.95f, "-300.0"},
        {-10, "-10.0"}, {-23.04f, "-23.0"}, {0, "0.0"}, {3.24f, "3.2"},
    };
    for (const auto& c : cases) EXPECT_EQ(LUFSInfoView::numberText(c.reading), QString::fromUtf8(c.text)) << c.reading;
    // Not a number is formatted, not replaced.
    EXPECT_NE(LUFSInfoView::numberText(std::numeric_limits<float>::quiet_NaN()), QStringLiteral("-∞"));
}

TEST(LUFSInfoViewText, ShowsTheFourReadingsInOrderAndNeverTheIntegratedOne)
{
    // The integrated reading is -5, a value no other reading has, so it would stand out if it were
    // shown. The texts run momentary, its maximum, short-term, its maximum.
    auto meter = std::make_shared<TestLUFSMeterable>(-5, -300, -300, -10, -10);
    LUFSInfoView view(meter);
    EXPECT_EQ(view.currentTexts(), (QStringList{"-10.0", "-∞", "-10.0", "-∞"}));
    // The fields are changed with no tick in between, so currentTexts() must read the meter at
    // each call.
    meter->momentary = -12.5f;
    meter->maximumShortTerm = -8.04f;
    EXPECT_EQ(view.currentTexts(), (QStringList{"-12.5", "-∞", "-10.0", "-8.0"}));
    // Integer division makes this 16 ms.
    EXPECT_EQ(view.refresh().timer().interval(), 1000 / 60);
}

// 60 units over 300 points is 5 points a unit, so -30 lies at 150. The bottom is held at 299 to
// leave a visible point, also for not-a-number, but the top is not held: +6 gives -30, above the
// area.
TEST(FullAudioMeterScale, MapsZeroToTheTopAndQuietLevelsOnePointAboveTheBottom)
{
    const QSizeF area(60, 300);
    const struct {
        float level;
        double offset;
    } cases[] = {{0, 0}, {-30, 150}, {-60, 299}, {-90, 299}, {6, -30}, {std::nanf(""), 299}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(FullAudioMeter::standardScale(area, c.level), c.offset) << c.level;
}

// The target of -23 lies at 23 * 5 = 115 points, leaving a body of 300 - 115 = 185. A reading of
// -20 tops out at 100, so 115 - 100 = 15 points are red. Not-a-number is drawn as if at the
// target, unlike in the plain scale, where it falls to the bottom.
TEST(FullAudioMeterLive, BarSplitsAtTheThresholdAndMarkersFollowTheirReadings)
{
    const QSizeF area(60, 300);
    const FullAudioMeter::Scale scale = &FullAudioMeter::standardScale;
    const struct {
        float momentary;
        double red;
        double body;
        double top;
    } cases[] = {
        {-20, 15, 185, 100},   // 3 units over the target: red on top of the body
        {-23, 0, 185, 115},    // at the target: no red part
        {-90, 0, 1, 299},      // below the scale: a 1-point stub
        {std::nanf(""), 0, 185, 115},
    };
    for (const auto& c : cases) {
        const auto live = FullAudioMeter::liveElements(area, scale, -23, c.momentary, -30, -6, 6);
        EXPECT_DOUBLE_EQ(live.redHeight, c.red) << c.momentary;
        EXPECT_DOUBLE_EQ(live.bodyHeight, c.body) << c.momentary;
        EXPECT_DOUBLE_EQ(live.barTop, c.top) << c.momentary;
        // The markers use the same scale for the fixed readings: -30 gives 150, -6 gives 30 and +6
        // gives -30.
        EXPECT_DOUBLE_EQ(live.shortTermY, 150);
        EXPECT_DOUBLE_EQ(live.maximumMomentaryY, 30);
        EXPECT_DOUBLE_EQ(live.maximumShortTermY, -30);   // above 0 LUFS: above the area
    }
}

TEST(FullAudioMeterLabels, ReadAsWholeNumbersWithTheTargetInYellow)
{
    FullAudioMeter* meter = FullAudioMeter::standard(fixed(-10, -10, -300, -300));
    // standard() returns a raw pointer, and this owner deletes the meter when the test ends, even
    // after a failed check.
    std::unique_ptr<FullAudioMeter> owner(meter);
    QStringList labels;
    for (float tick : FullAudioMeter::standardTicks()) {
        labels << FullAudioMeter::tickLabel(tick);
        EXPECT_EQ(meter->tickLabelColor(tick) == LoudnessColors::yellow(), tick == -23) << tick;
    }
    EXPECT_EQ(labels, (QStringList{"0", "-3", "-6", "-9", "-18", "-23", "-27", "-36", "-45", "-54"}));
    // The fraction is cut off, not rounded, which would give -24.
    EXPECT_EQ(FullAudioMeter::tickLabel(-23.7f), QStringLiteral("-23"));
}

TEST(FullAudioMeterWidget, PaintsTheRedExcessAboveTheTarget)
{
    auto readings = fixed(-20, -20, -300, -300);
    std::unique_ptr<FullAudioMeter> meter(FullAudioMeter::standard(readings));
    meter->resize(76, 300 + 16 + 20);
    const QRectF area = meter->drawingArea();
    // The pixel rows below assume 5 points a unit, so any other height must stop the test here.
    ASSERT_DOUBLE_EQ(area.height(), 300);
    QImage image(meter->size(), QImage::Format_ARGB32);
    meter->render(&image);
    const int x = int(area.left() + 26 + 7);
    // Loose channel limits accept the red even where it is blended with what lies around it.
    auto isRed = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 100 && qBlue(p) < 100; };
    // The red part spans 100 to 115 points below the area's top, so 107 is about its middle; 122
    // falls in the body and 95 above the bar.
    EXPECT_TRUE(isRed(image.pixel(x, int(area.top() + 100 + 7))));    // the 15-point excess
    EXPECT_FALSE(isRed(image.pixel(x, int(area.top() + 115 + 7))));   // the body below it
    EXPECT_FALSE(isRed(image.pixel(x, int(area.top() + 95))));        // nothing above the bar
}

// The two frame thresholds include their own value, but the message needs more than -14: exactly
// -14 gives a red frame alone. Not-a-number and minus infinity give no warning.
TEST(LUFSWarningsOverlayLevels, FrameFromMinus20AndMessageAboveMinus14)
{
    using Warning = LUFSWarningsOverlay::Warning;
    const struct {
        float shortTerm;
        Warning warning;
    } cases[] = {
        {-20.01f, Warning::none}, {-20, Warning::orangeFrame}, {-14.01f, Warning::orangeFrame},
        {-14, Warning::redFrame}, {-13.9f, Warning::redFrameAndMessage}, {0, Warning::redFrameAndMessage},
        {std::nanf(""), Warning::none}, {-std::numeric_limits<float>::infinity(), Warning::none},
    };
    for (const auto& c : cases) EXPECT_EQ(LUFSWarningsOverlay::warning(c.shortTerm), c.warning) << c.shortTerm;
}

TEST(LUFSWarningsOverlayWidget, DrawsTheFrameInItsColourAndLetsClicksThrough)
{
    auto readings = fixed(-30, -30, -300, -300);
    LUFSWarningsOverlay overlay(readings);
    overlay.resize(200, 120);
    EXPECT_TRUE(overlay.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(overlay.refresh().timer().interval(), 500);
    // Each call renders the overlay afresh onto a transparent image and samples the left edge
    // halfway down, so a changed reading shows without a tick.
    auto edge = [&] {
        QImage image(overlay.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        overlay.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image.pixel(1, 60);
    };
    EXPECT_EQ(qAlpha(edge()), 0);
    // Only the short-term reading moves; the momentary one stays at -30, so the frame must follow
    // the short-term value.
    readings->shortTerm = -18;
    // Building a QColor from the pixel drops its alpha, so this compares the colour alone.
    EXPECT_EQ(QColor(edge()).rgb(), LoudnessColors::orange().rgb());
    readings->shortTerm = -14;
    EXPECT_EQ(QColor(edge()).rgb(), LoudnessColors::red().rgb());
}

TEST(WarningsOverlay, ShowsNothingAndRunsNoTimerWithoutTheVirtualMicrophonesMeter)
{
    // The audio model of a test process has not started its virtual microphone.
    WarningsOverlay overlay(AudioState::shared());
    overlay.show();
    EXPECT_EQ(overlay.overlay(), nullptr);
    // findChildren() searches all descendants, so a timer deeper in the overlay would be found
    // too.
    EXPECT_TRUE(overlay.findChildren<QTimer*>().isEmpty());
}

} // namespace
} // namespace vantle
