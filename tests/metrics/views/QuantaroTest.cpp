// The chart view drawing a sampler's histories: titles, level colours, the two styles,
// the network chart's sides of the zero line, sampling on show, and the drawn picture.
#include "metrics/MetricsState.h"
#include "metrics/views/MetricsView.h"
#include "metrics/views/Quantaro.h"
#include "metrics/views/QuantaroVersion.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineSeries>
#include <QLocale>
#include <QDateTimeAxis>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <cstring>

namespace vantle {
namespace {

// Drives the chart view through a MetricsState that each test fills by hand, then reads back
// labels, series, axes and pixels. Assigning to a field of the state updates the view at once, so
// the checks follow the assignment without running the event loop. Titles and area colours come
// from the latest figures, while the drawn shapes come from the histories, so the tests set the
// two separately. Each state is declared before the view that refers to it and thereby outlives
// it. These helpers reach into the view's charts by series index and its labels by object name.
QAreaSeries* area(QChart* chart, int index = 0) { return static_cast<QAreaSeries*>(chart->series().at(index)); }
QString text(const Quantaro& view, const char* name) { return view.findChild<QLabel*>(QString::fromLatin1(name))->text(); }

// Each band includes its lower bound: 19 is still green and 20 is yellow. Whatever lies outside 0
// to 59 is red, so the -1 of a failed reading stands out instead of passing for an idle processor.
TEST(QuantaroTest, LevelColoursChangeAtTwentyFortyAndSixty)
{
    const QColor green = Quantaro::levelColor(0), yellow = Quantaro::levelColor(20), orange = Quantaro::levelColor(40),
                 red = Quantaro::levelColor(60);
    EXPECT_EQ(green, QColor(0x34, 0xc7, 0x59));
    struct Case {
        long long level;
        QColor colour;
    } cases[] = {{19, green}, {39, yellow}, {59, orange}, {1000, red}, {-1, red}};
    for (const Case& c : cases) EXPECT_EQ(Quantaro::levelColor(c.level), c.colour) << c.level;
    // The cases above compare levelColor with its own results, so they would also hold if two
    // bands shared a colour; the set of four rules that out.
    EXPECT_EQ(QSet<QRgb>({green.rgb(), yellow.rgb(), orange.rgb(), red.rgb()}).size(), 4);
}

TEST(QuantaroTest, TitlesAndColoursFollowTheLatestFigures)
{
    MetricsState state;
    Quantaro view(Quantaro::Style::normal, state);
    EXPECT_EQ(text(view, "cpuTitle"), QStringLiteral("CPU (0%)"));
    EXPECT_EQ(text(view, "memoryTitle"), QStringLiteral("Memory (0 Mb)"));
    // An empty history still has its area series, just without points, so series can be looked up
    // before the first sample arrives.
    EXPECT_EQ(area(view.cpuChart())->upperSeries()->count(), 0);
    EXPECT_EQ(area(view.networkChart())->upperSeries()->count(), 0);

    state.cpuLive = {5, 80, 130};
    state.latestCpuPercentage = 130;   // several busy processors: above the fixed scale, red
    EXPECT_EQ(text(view, "cpuTitle"), QStringLiteral("CPU (130%)"));
    EXPECT_EQ(area(view.cpuChart())->color(), Quantaro::levelColor(60));
    ASSERT_EQ(area(view.cpuChart())->upperSeries()->count(), 3);
    // The horizontal position is the sample's index in the history, and the value is kept as it
    // is: 130 is not cut to the axis, whose range stays 0 to 100.
    EXPECT_EQ(area(view.cpuChart())->upperSeries()->at(2), QPointF(2, 130));
    auto* cpuScale = static_cast<QValueAxis*>(view.cpuChart()->axes(Qt::Vertical).front());
    EXPECT_EQ(cpuScale->min(), 0);
    EXPECT_EQ(cpuScale->max(), 100);
    // Only the latest figure changes here, and the title follows it although the history still
    // ends in 130.
    state.latestCpuPercentage = -1;   // a failed reading
    EXPECT_EQ(text(view, "cpuTitle"), QStringLiteral("CPU (-1%)"));

    // With 150 MiB expected the memory colour changes every 150 MiB, from 300 on.
    struct Case {
        float megabytes;
        const char* title;
        // Not a memory figure but a level inside the expected colour band: 0 stands for green, 20
        // for yellow, 40 for orange and 60 for red.
        long long level;
    } cases[] = {{299.9f, "Memory (299 Mb)", 0}, {300, "Memory (300 Mb)", 20}, {600, "Memory (600 Mb)", 40},
                 {900, "Memory (900 Mb)", 60}};
    for (const Case& c : cases) {
        state.latestMemoryValue = c.megabytes;
        // The title drops the fraction instead of rounding: 299.9 reads 299 and is still green, so
        // the number and the colour both change at 300.
        EXPECT_EQ(text(view, "memoryTitle"), QString::fromLatin1(c.title));
        EXPECT_EQ(area(view.memoryChart())->color(), Quantaro::levelColor(c.level)) << c.megabytes;
    }
}

// Each record begins with the bytes received, then those sent. The newer one, 3,000,000 received
// and 1,000,000 sent, must appear as -3.0 and 1.0, in units of a million bytes. The two 9s belong
// to the mobile network and must not be added: even nine bytes more would break the exact
// comparisons.
TEST(QuantaroTest, UploadsAreDrawnAboveTheZeroLineAndDownloadsBelow)
{
    MetricsState state;
    Quantaro view(Quantaro::Style::normal, state);
    const auto now = std::chrono::system_clock::now();
    // Inserted newest first: drawn oldest first all the same.
    state.networkLive = {{now, DataUsageInfo{3'000'000, 1'000'000, 9, 9}},
                         {now - std::chrono::milliseconds(500), DataUsageInfo{500'000, 2'000'000, 9, 9}}};
    QLineSeries* uploaded = area(view.networkChart(), 0)->upperSeries();
    QLineSeries* downloaded = area(view.networkChart(), 1)->upperSeries();
    ASSERT_EQ(uploaded->count(), 2);
    ASSERT_EQ(downloaded->count(), 2);
    EXPECT_LT(uploaded->at(0).x(), uploaded->at(1).x());
    EXPECT_DOUBLE_EQ(uploaded->at(0).y(), 2.0);
    EXPECT_DOUBLE_EQ(uploaded->at(1).y(), 1.0);
    EXPECT_DOUBLE_EQ(downloaded->at(0).y(), -0.5);
    EXPECT_DOUBLE_EQ(downloaded->at(1).y(), -3.0);
    EXPECT_EQ(area(view.networkChart(), 0)->name(), QStringLiteral("Uploaded"));
    EXPECT_EQ(area(view.networkChart(), 1)->name(), QStringLiteral("Downloaded"));
    auto* y = static_cast<QValueAxis*>(view.networkChart()->axes(Qt::Vertical).front());
    // Only the cover is checked, not exact ends: the axis may reach further, but must take in the
    // largest download below zero and the largest upload above it.
    EXPECT_LE(y->min(), -3.0);
    EXPECT_GE(y->max(), 2.0);

    QLocale::setDefault(QLocale::c());
    // The argument is in bytes and keeps its sign; one decimal is shown, and the half in 0.25
    // rounds up to 0.3.
    EXPECT_EQ(Quantaro::megabytesLabel(-1'540'000), QStringLiteral("-1.5 MB"));
    EXPECT_EQ(Quantaro::megabytesLabel(250'000), QStringLiteral("0.3 MB"));
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(Quantaro::megabytesLabel(2'000'000), QStringLiteral("2,0 MB"));
    // The default locale belongs to the whole process, so leaving German set would change the
    // decimal sign in tests that run later.
    QLocale::setDefault(QLocale::c());
}

// Every time axis says so, and the traffic's reads as the local wall-clock time of its
// samples (hours, minutes and seconds), not minutes and seconds alone.
TEST(QuantaroTest, TheTimeAxesReadAsTimeAndTheTrafficsAsLocalClockTime)
{
    MetricsState state;
    Quantaro view(Quantaro::Style::normal, state);
    for (QChart* chart : {view.cpuChart(), view.memoryChart(), view.networkChart()})
        EXPECT_EQ(chart->axes(Qt::Horizontal).front()->titleText(),
                  chart == view.networkChart() ? QStringLiteral("Date") : QStringLiteral("Time"));

    const QDateTime sampled = QDateTime::currentDateTime();
    // With a single sample the axis must begin at that sample, which lets its minimum be compared
    // with the known time.
    state.networkLive = {{std::chrono::system_clock::time_point(std::chrono::milliseconds(sampled.toMSecsSinceEpoch())),
                          DataUsageInfo{1, 1, 1, 1}}};
    auto* x = qobject_cast<QDateTimeAxis*>(view.networkChart()->axes(Qt::Horizontal).front());
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->format(), QStringLiteral("HH:mm:ss"));
    // Checked apart from the text below, because on a machine whose zone is UTC the text would be
    // the same for a UTC axis.
    EXPECT_EQ(x->min().timeSpec(), Qt::LocalTime);
    EXPECT_EQ(x->min().toString(x->format()), sampled.toString(QStringLiteral("HH:mm:ss")));
}

TEST(QuantaroTest, TheCornerStyleIsTwoSmallBareChartsWithoutNetwork)
{
    MetricsState state;
    Quantaro view(Quantaro::Style::bottomRight, state);
    // This style has no network chart at all, so a caller of networkChart() must expect null.
    EXPECT_EQ(view.networkChart(), nullptr);
    EXPECT_EQ(view.findChild<QChartView*>(QStringLiteral("networkChart")), nullptr);
    for (const char* name : {"cpuChart", "memoryChart"}) {
        SCOPED_TRACE(name);
        auto* chartView = view.findChild<QChartView*>(QString::fromLatin1(name));
        ASSERT_TRUE(chartView);
        EXPECT_EQ(chartView->size(), QSize(60, 30));
        EXPECT_FALSE(chartView->chart()->legend()->isVisible());
        for (QAbstractAxis* axis : chartView->chart()->axes()) EXPECT_FALSE(axis->isVisible());
    }
    EXPECT_EQ(view.layout()->contentsMargins(), QMargins());
    EXPECT_LT(view.font().pointSizeF(), QFont().pointSizeF());

    // A second view on the same state: several views can show one sampler, each in its own style.
    Quantaro normal(Quantaro::Style::normal, state);
    EXPECT_EQ(normal.layout()->contentsMargins(), QMargins(32, 32, 32, 32));
    EXPECT_TRUE(normal.cpuChart()->legend()->isVisible());
}

// Creating the view samples nothing; each show takes one sample immediately, and the first also
// starts the timer. The event loop is never run here, so the timer adds nothing and the counts are
// exactly 1 and 2.
TEST(QuantaroTest, EachShowingSamplesAtOnceAndKeepsOneTimer)
{
    MetricsState state;
    MetricsView wrapper(state);
    EXPECT_TRUE(state.cpuLive->empty());
    wrapper.show();
    EXPECT_EQ(state.cpuLive->size(), 1u);
    EXPECT_TRUE(state.isSampling());
    wrapper.hide();
    EXPECT_TRUE(state.isSampling());   // hiding leaves the sampling running
    wrapper.show();
    EXPECT_EQ(state.cpuLive->size(), 2u);
    EXPECT_EQ(wrapper.content()->style(), Quantaro::Style::normal);
    EXPECT_EQ(&wrapper.content()->state(), &state);
    EXPECT_EQ(wrapper.content()->memoryUsageExpected(), 150.0f);
    // Without a state argument the view falls back to the process-wide sampler, which outlives
    // this temporary view.
    EXPECT_EQ(&Quantaro(Quantaro::Style::normal).state(), &MetricsState::shared());
}

TEST(QuantaroTest, TheVersionSymbolsAreExported)
{
    EXPECT_EQ(QuantaroVersionNumber, 1.0);
    const char* marker = reinterpret_cast<const char*>(QuantaroVersionString);
    EXPECT_NE(std::strstr(marker, "Quantaro"), nullptr);
    EXPECT_EQ(marker[std::strlen(marker) - 1], '\n');
}

// The drawn picture: the CPU chart's area in its level colour fills the lower part of the
// chart in proportion to the load.
TEST(QuantaroTest, TheChartsDrawTheSamples)
{
    MetricsState state;
    Quantaro view(Quantaro::Style::normal, state);
    view.resize(1100, 330);
    // A full history has 31 samples. At a constant 50 on the scale of 0 to 100, the area fills the
    // lower half of the plot.
    std::vector<std::int64_t> load(31, 50);
    state.cpuLive = load;
    state.latestCpuPercentage = 50;   // orange
    std::vector<float> memory;
    for (int i = 0; i < 31; ++i) memory.push_back(100.0f + float(i));
    state.memoryLive = memory;
    state.latestMemoryValue = 130;   // green
    const auto now = std::chrono::system_clock::now();
    std::map<MetricsState::TimeStamp, DataUsageInfo> network;
    // Going back in half-second steps, the download grows from nothing at the newest sample to 1.9
    // MB at the oldest, against a steady upload of 0.3 MB.
    for (int i = 0; i < 20; ++i)
        network[now - std::chrono::milliseconds(500 * i)] = DataUsageInfo{std::uint64_t(i) * 100'000, 300'000, 0, 0};
    state.networkLive = network;

    const QImage picture = view.grab().toImage();
    // The picture is saved only when the variable names a folder; an ordinary run writes no file.
    const QString folder = QString::fromLatin1(qgetenv("VANTLE_SCREENSHOT_DIR"));
    if (!folder.isEmpty()) picture.save(QDir(folder).filePath(QStringLiteral("Quantaro-normal.png")));

    const QImage cpu = view.findChild<QChartView*>(QStringLiteral("cpuChart"))->grab().toImage();
    // Adds up the differences of the three channels and accepts a total below 90, so a pixel need
    // not have the exact level colour to count.
    const auto near = [](QRgb a, QColor b) {
        return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) + std::abs(qBlue(a) - b.blue()) < 90;
    };
    int orange = 0;
    for (int y = 0; y < cpu.height(); ++y)
        for (int x = 0; x < cpu.width(); ++x)
            if (near(cpu.pixel(x, y), Quantaro::levelColor(40))) ++orange;
    // Half the plot area, at least; the plot is well over a third of the chart.
    EXPECT_GT(orange, cpu.width() * cpu.height() / 10) << orange << " of " << cpu.width() * cpu.height();
    // The latest figure stays at 50 and with it the orange colour; only the samples drop to zero.
    // The fall in orange pixels therefore shows that the area's height follows the history, not
    // that its colour changed.
    state.cpuLive = std::vector<std::int64_t>(31, 0);
    const QImage idle = view.findChild<QChartView*>(QStringLiteral("cpuChart"))->grab().toImage();
    int stillOrange = 0;
    for (int y = 0; y < idle.height(); ++y)
        for (int x = 0; x < idle.width(); ++x)
            if (near(idle.pixel(x, y), Quantaro::levelColor(40))) ++stillOrange;
    EXPECT_LT(stillOrange, orange / 10);
}

} // namespace
} // namespace vantle
