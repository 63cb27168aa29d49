// The segmented meter: which segments light and in which colour for the readings around
// each threshold, the sizes of the three styles, and what a shown meter paints.
#include "app/audio-ui/LUFSMeterView.h"

#include "app/audio-ui/LoudnessColors.h"
#include "app/audio-ui/MeterRefresh.h"
#include "app/audio/MixUse.h"
#include "app/audio/engine/LUFSMeterable.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <limits>

namespace vantle {
namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// The two readings act separately: the momentary one decides how many segments light, the
// short-term one decides their colour.
struct ReadingCase {
    float momentary;
    float shortTerm;
    int lit;
    QColor color;
};

// For example, -40.01 just misses the row at -40 and lights two segments, while -19.99 is just
// past -20 and turns them orange. Not-a-number compares false with any threshold, so it ends like
// silence: nothing lit, and red as the colour left over.
TEST(LUFSMeterViewStrip, LightsRowsAtOrBelowMomentaryInTheColourStrictlyBelowShortTerm)
{
    const ReadingCase cases[] = {
        {-25, -22, 4, LoudnessColors::green()},     // the worked example
        {-40, -20, 3, LoudnessColors::green()},     // lit test includes equality; colour test is strict
        {-40.01f, -19.99f, 2, LoudnessColors::orange()},
        {-15, -15, 6, LoudnessColors::orange()},
        {-3, -14.99f, 6, LoudnessColors::red()},
        {-80, -79.9f, 1, LoudnessColors::gray()},
        {-100, -100, 0, LoudnessColors::red()},     // silence: nothing lit, all half-red
        {-80.01f, -80, 0, LoudnessColors::red()},
        {nan, nan, 0, LoudnessColors::red()},
        {-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 0, LoudnessColors::red()},
    };
    for (const ReadingCase& c : cases) {
        // strip() is static, so the thresholds are checked without a widget, a meter or a timer.
        const auto strip = LUFSMeterView::strip(c.momentary, c.shortTerm, LUFSMeterView::Style::horizontal());
        EXPECT_EQ(strip.litSegmentsCount, c.lit) << c.momentary;
        EXPECT_EQ(strip.fillColor, c.color) << c.shortTerm;
        EXPECT_EQ(strip.totalSegmentsCount, 6);
    }
}

TEST(LUFSMeterViewStrip, StylesHaveTheirSizesAndLightFromTheirStart)
{
    using Style = LUFSMeterView::Style;
    // Six segments 5 wide with five gaps of 3 give 30 + 15 = 45.
    EXPECT_EQ(LUFSMeterView::strip(-25, -22, Style::horizontal()).size(), QSizeF(45, 16));
    // Six segments 4 high with five gaps of 2 give 24 + 10 = 34; the first argument is the width.
    EXPECT_EQ(LUFSMeterView::strip(-25, -22, Style::vertical(10, 4, 2)).size(), QSizeF(10, 34));
    EXPECT_DOUBLE_EQ(LUFSMeterView::strip(-25, -22, Style::verticalDots(10)).gap(), 6);

    const auto row = LUFSMeterView::strip(-25, -22, Style::horizontal());
    const auto column = LUFSMeterView::strip(-25, -22, Style::vertical(10, 4, 2));
    // Both strips light four of six. Index 0 is the left end of the row but the top of the column,
    // so the column's lit indexes are 2 to 5.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(row.lit(i), i < 4) << i;          // from the left
        EXPECT_EQ(column.lit(i), i >= 2) << i;      // from the bottom
    }
}

// A meter whose momentary and short-term readings the test changes between ticks. Both start at
// -100, below the lowest row, so a new view has nothing lit.
class Readings : public LUFSMeterable {
public:
    float integratedLoudness() const override { return -300; }
    float maximumMomentaryLoudness() const override { return -300; }
    float maximumShortTermLoudness() const override { return -300; }
    float momentaryLoudness() const override { return momentary; }
    float shortTermLoudness() const override { return shortTerm; }
    float momentary = -100;
    float shortTerm = -100;
};

// The alpha of the strip's pixels in the middle of each horizontal segment.
std::vector<int> segmentAlphas(QWidget& view)
{
    // The image needs an alpha channel and a transparent start, since the alpha left by the
    // strip's own painting is what gets measured.
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, which would otherwise make the pixels
    // opaque.
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    std::vector<int> alphas;
    // Segments start every 8 pixels, so the samples fall at x = 2, 10, 18 and so on to 42, halfway
    // down the 16-pixel height.
    for (int i = 0; i < 6; ++i) alphas.push_back(qAlpha(image.pixel(int(i * 8 + 2.5), 8)));
    return alphas;
}

TEST(LUFSMeterViewWidget, RereadsItsMeterOnEveryTickAndPaintsLitSegmentsOpaque)
{
    auto readings = std::make_shared<Readings>();
    LUFSMeterView view(readings, LUFSMeterView::Style::horizontal());
    // The view is not shown here, so it gets its size by hand; the sample points hold only at 45
    // by 16.
    view.resize(view.sizeHint());
    EXPECT_EQ(view.sizeHint(), QSize(45, 16));
    EXPECT_EQ(view.refresh().timer().interval(), 500);

    // Unlit segments are painted at half opacity, about 128 of 255.
    for (int alpha : segmentAlphas(view)) EXPECT_NEAR(alpha, 128, 2);
    readings->momentary = -35;
    readings->shortTerm = -35;
    // The tick is called directly, so the test need not wait out the 500 ms interval. At -35 the
    // row at -40 is reached but not the next, which lights three.
    view.refresh().tick();
    const auto alphas = segmentAlphas(view);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(alphas[i], i < 3 ? 255 : 128, 2) << i;
}

TEST(LUFSMeterViewWidget, ItsTimerRunsAndItHoldsTheMixOnlyWhileShown)
{
    // The mix's use is tracked for the whole process. If something else held it already, the
    // checks for a released mix below would fail whatever this view did.
    ASSERT_FALSE(MixUse::shared().isInUse());
    {
        // The inner block bounds the view's life, so the last check runs after its destructor.
        LUFSMeterView view(std::make_shared<Readings>(), LUFSMeterView::Style::vertical(10, 4, 2));
        EXPECT_FALSE(view.refresh().timer().isActive());
        EXPECT_FALSE(MixUse::shared().isInUse());
        view.show();
        EXPECT_TRUE(view.refresh().timer().isActive());
        EXPECT_TRUE(MixUse::shared().isInUse());
        view.hide();
        EXPECT_FALSE(view.refresh().timer().isActive());
        EXPECT_FALSE(MixUse::shared().isInUse());
        view.show();
    }
    // A meter that goes while shown lets the mix go too.
    EXPECT_FALSE(MixUse::shared().isInUse());
}

} // namespace
} // namespace vantle
