/*
 * Draws the sampled histories as titled area charts, either large ones with axes and a network
 * column or two small bare ones. The constructor builds the charts from the style's parameters,
 * connects to the state's change signal and draws once; after that refresh rereads the histories
 * at each signal. Showing the widget starts the sampling. The drawing code finds series and axes
 * by their position in the chart, so the order in which they are added matters.
 */
#include "metrics/views/Quantaro.h"

#include "metrics/MetricsState.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QPainterPath>
#include <QShowEvent>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vantle {

namespace {

// What differs between the two layouts; parameters() fills it by position, so the order of the
// members matters.
struct StyleParameters {
    Qt::Alignment rowAlignment;
    int spacing;
    bool network;
    bool axes;   // x axis, y axis and legend
    QSize chartSize;
    int inset;
    int cornerRadius;
    bool captionFont;
};

StyleParameters parameters(Quantaro::Style style)
{
    if (style == Quantaro::Style::normal) return {Qt::AlignTop, 40, true, true, {300, 200}, 32, 16, false};
    return {Qt::AlignBottom, 0, false, false, {60, 30}, 0, 0, true};
}

const QColor mint(0x00, 0xc7, 0xbe);

// An area chart on a dark ground with one x and one y axis.
QChart* makeChart(const StyleParameters& p, QChartView*& view, QWidget* parent)
{
    auto* chart = new QChart;
    chart->setTheme(QChart::ChartThemeDark);
    chart->setBackgroundVisible(false);
    chart->legend()->setVisible(p.axes);
    chart->setMargins(p.axes ? QMargins(4, 4, 4, 4) : QMargins(0, 0, 0, 0));
    // The chart's layout has margins of its own besides those set above, and they would take much
    // of a chart 30 pixels high.
    if (!p.axes) chart->layout()->setContentsMargins(0, 0, 0, 0);
    view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setStyleSheet(QStringLiteral("background: transparent"));
    view->setMaximumWidth(p.chartSize.width());
    // The small chart is fixed at 60 by 30; the large one is at most 300 wide and at least 200
    // high, so it may grow taller.
    if (!p.axes) view->setFixedSize(p.chartSize);
    else view->setMinimumHeight(p.chartSize.height());
    return chart;
}

QAreaSeries* areaSeries(QChart* chart, const QString& name, const QColor& color)
{
    auto* upper = new QLineSeries(chart);
    auto* series = new QAreaSeries(upper);
    series->setName(name);
    chart->addSeries(series);   // takes the theme's next colour
    // Set after addSeries so that the given colour replaces the theme's; an invalid one, as for
    // "Uploaded", keeps it.
    if (color.isValid()) {
        series->setColor(color);
        series->setBorderColor(color);
    }
    return series;
}

QValueAxis* valueAxis(QChart* chart, Qt::Alignment alignment, const QString& title, bool visible)
{
    auto* axis = new QValueAxis(chart);
    axis->setTitleText(title);
    axis->setVisible(visible);
    axis->setLabelFormat(QStringLiteral("%d"));
    // Added here because a series can be attached only to an axis of its own chart.
    chart->addAxis(axis, alignment);
    return axis;
}

void attach(QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y)
{
    series->attachAxis(x);
    series->attachAxis(y);
}

QLabel* title(QWidget* parent, bool bold)
{
    auto* label = new QLabel(parent);
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    return label;
}

} // namespace

Quantaro::Quantaro(Style style, QWidget* parent) : Quantaro(style, MetricsState::shared(), parent) {}

// The state is used by reference and must outlive the widget's use of it.
Quantaro::Quantaro(Style style, MetricsState& state, QWidget* parent) : QWidget(parent), state_(state), style_(style)
{
    setObjectName(QStringLiteral("Quantaro"));
    const StyleParameters p = parameters(style);
    // Comes before any label is made, since title() copies the font that the label inherits at
    // that moment.
    if (p.captionFont) {
        QFont caption = font();
        caption.setPointSizeF(caption.pointSizeF() * 0.8);
        setFont(caption);
    }
    setAutoFillBackground(true);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor(0x1c, 0x1c, 0x1e));
    dark.setColor(QPalette::WindowText, Qt::white);
    setPalette(dark);

    auto* row = new QHBoxLayout(this);
    row->setSpacing(p.spacing);
    row->setContentsMargins(p.inset, p.inset, p.inset, p.inset);
    row->setAlignment(p.rowAlignment);

    const auto column = [&](Qt::Alignment alignment) {
        auto* stack = new QVBoxLayout;
        stack->setAlignment(alignment | p.rowAlignment);
        row->addLayout(stack);
        return stack;
    };

    // A level-coloured column: its bold title over one area chart with its axis labels.
    const auto levelColumn = [&](const QString& name, const QString& series, const QString& xLabel,
                                 const QString& yLabel, QLabel*& titleLabel, QChart*& chart) {
        QVBoxLayout* stack = column(Qt::AlignLeft);
        titleLabel = title(this, true);
        titleLabel->setObjectName(name + QStringLiteral("Title"));
        stack->addWidget(titleLabel);
        QChartView* chartView = nullptr;
        chart = makeChart(p, chartView, this);
        chartView->setObjectName(name + QStringLiteral("Chart"));
        // Both axes are in the chart before attach runs, as they are made while its arguments are
        // evaluated. The green of level 0 lasts until refresh picks a colour.
        attach(areaSeries(chart, series, levelColor(0)), valueAxis(chart, Qt::AlignBottom, xLabel, p.axes),
               valueAxis(chart, Qt::AlignLeft, yLabel, p.axes));
        stack->addWidget(chartView);
    };
    levelColumn(QStringLiteral("cpu"), QStringLiteral("User"), QStringLiteral("Time"), QStringLiteral("User"), cpuTitle_,
                cpuChart_);
    levelColumn(QStringLiteral("memory"), QStringLiteral("Memory"), QStringLiteral("Time"), QString(), memoryTitle_,
                memoryChart_);

    // The small style makes no network chart, which is why refresh tests networkChart_.
    if (p.network) {
        QVBoxLayout* network = column(Qt::AlignHCenter);
        auto* networkTitle = title(this, false);
        networkTitle->setText(QStringLiteral("Network Traffic"));
        network->addWidget(networkTitle, 0, Qt::AlignHCenter);
        QChartView* view = nullptr;
        networkChart_ = makeChart(p, view, this);
        view->setObjectName(QStringLiteral("networkChart"));
        networkChart_->setLocalizeNumbers(true);
        networkChart_->setLocale(QLocale());
        auto* x = new QDateTimeAxis(networkChart_);
        x->setTitleText(QStringLiteral("Date"));
        // The samples' wall-clock times in the local time zone, to the second: the history
        // spans minutes. Three labels of that width fit the column.
        x->setFormat(QStringLiteral("HH:mm:ss"));
        x->setTickCount(3);
        networkChart_->addAxis(x, Qt::AlignBottom);
        auto* y = new QValueAxis(networkChart_);
        y->setLabelFormat(QStringLiteral("%.1f MB"));
        y->setGridLineVisible(true);
        networkChart_->addAxis(y, Qt::AlignLeft);
        // "Uploaded" must be added first: refreshNetwork takes it as series 0 and "Downloaded" as
        // series 1.
        attach(areaSeries(networkChart_, QStringLiteral("Uploaded"), QColor()), x, y);
        attach(areaSeries(networkChart_, QStringLiteral("Downloaded"), mint), x, y);
        network->addWidget(view);
    }

    cornerRadius_ = p.cornerRadius;
    // Connected only now that the titles and charts exist, as refresh uses them unchecked. The
    // direct call then shows what the state already holds.
    connect(&state_, &ObservableObject::changed, this, &Quantaro::refresh);
    refresh();
}

// Each band includes its lower end: 19 is green, 20 yellow. Values outside 0 to 59 are red, and so
// is the -1 of a failed CPU reading.
QColor Quantaro::levelColor(long long level)
{
    if (level >= 0 && level < 20) return QColor(0x34, 0xc7, 0x59);   // green
    if (level >= 20 && level < 40) return QColor(0xff, 0xcc, 0x00);  // yellow
    if (level >= 40 && level < 60) return QColor(0xff, 0x95, 0x00);  // orange
    return QColor(0xff, 0x3b, 0x30);                                 // red
}

QString Quantaro::megabytesLabel(double bytes)
{
    // Decimal megabytes, unlike the MiB of the memory history: 2500000 bytes give "2.5 MB" in an
    // English locale.
    return QLocale().toString(bytes / 1e6, 'f', 1) + QStringLiteral(" MB");
}

void Quantaro::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, as when a minimised window is restored, and
    // do not restart the timer. Other shows take a sample at once.
    if (!event->spontaneous()) state_.startSampling();
}

void Quantaro::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A radius of 0, as in the small style, leaves the widget rectangular. Otherwise the mask is
    // made anew for each size, since it does not grow with the widget.
    if (cornerRadius_ <= 0) return;
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
    setMask(QRegion(rounded.toFillPolygon().toPolygon()));
}

void Quantaro::refresh()
{
    const auto fill = [](QChart* chart, const auto& values) {
        // The cast holds because areaSeries made the one series of this chart. Points are placed
        // by index, 0 for the oldest, not by time.
        auto* series = static_cast<QAreaSeries*>(chart->series().front());
        QList<QPointF> points;
        points.reserve(qsizetype(values.size()));
        for (std::size_t i = 0; i < values.size(); ++i) points.append(QPointF(double(i), double(values[i])));
        series->upperSeries()->replace(points);
        return series;
    };
    const auto setXRange = [](QChart* chart, std::size_t count) {
        // 31 values give the range 0 to 30. Raising the count to 2 first keeps 0 - 1 from wrapping
        // and the range from being empty.
        chart->axes(Qt::Horizontal).front()->setRange(0, double(std::max<std::size_t>(count, 2) - 1));
    };

    const std::int64_t cpu = state_.latestCpuPercentage;
    cpuTitle_->setText(QStringLiteral("CPU (%1%)").arg(cpu));
    QAreaSeries* cpuSeries = fill(cpuChart_, state_.cpuLive.get());
    const QColor cpuColor = levelColor(cpu);
    cpuSeries->setColor(cpuColor);
    cpuSeries->setBorderColor(cpuColor);
    cpuChart_->axes(Qt::Vertical).front()->setRange(0, 100);
    setXRange(cpuChart_, state_.cpuLive->size());
    cpuTitle_->setStyleSheet(QStringLiteral("color: white"));

    const float memoryValue = state_.latestMemoryValue;
    memoryTitle_->setText(QStringLiteral("Memory (%1 Mb)").arg(qint64(memoryValue)));
    QAreaSeries* memorySeries = fill(memoryChart_, state_.memoryLive.get());
    // The level counts tenths of the expected use: about twice that use gives level 20 and yellow,
    // six times gives 60 and red.
    const QColor memoryColor = levelColor((long long)(memoryValue / (memoryUsageExpected_ / 10)));
    memorySeries->setColor(memoryColor);
    memorySeries->setBorderColor(memoryColor);
    const auto& memory = state_.memoryLive.get();
    const auto [low, high] = memory.empty() ? std::pair<float, float>(0, 1)
                                            : std::pair(*std::min_element(memory.begin(), memory.end()),
                                                        *std::max_element(memory.begin(), memory.end()));
    auto* memoryAxis = static_cast<QValueAxis*>(memoryChart_->axes(Qt::Vertical).front());
    // A tenth of headroom, but at least 1 above the lowest value so that the range is not empty:
    // 50 to 52 MiB gives 57.2, a flat 0 gives 1.
    memoryAxis->setRange(0, std::max(double(high) * 1.1, double(low) + 1));
    // Rounds the range just set to even tick values, so it must follow setRange.
    memoryAxis->applyNiceNumbers();
    setXRange(memoryChart_, memory.size());

    if (networkChart_) refreshNetwork();
}

void Quantaro::refreshNetwork()
{
    const auto series = networkChart_->series();
    auto* uploaded = static_cast<QAreaSeries*>(series.at(0));
    auto* downloaded = static_cast<QAreaSeries*>(series.at(1));
    QList<QPointF> up, down;
    double low = 0, high = 0;
    // The map is ordered by time stamp: oldest first.
    for (const auto& [time, delta] : state_.networkLive.get()) {
        const double x = double(std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count());
        // Plotted in megabytes, the unit of the axis labels; downloads below the zero line.
        const double sent = double(delta.wifiSent) / 1e6, received = -double(delta.wifiReceived) / 1e6;
        up.append({x, sent});
        down.append({x, received});
        high = std::max(high, sent);
        low = std::min(low, received);
    }
    // Both areas are filled to the zero line, not to the bottom of the axis.
    QList<QPointF> zero;
    // Uploads and downloads share their x values, so one zero line serves both areas.
    for (const QPointF& point : up) zero.append({point.x(), 0});
    for (QAreaSeries* area : {uploaded, downloaded}) {
        // Made on the first call and only refilled later; the area is its parent and deletes it.
        if (!area->lowerSeries()) area->setLowerSeries(new QLineSeries(area));
        area->lowerSeries()->replace(zero);
    }
    uploaded->upperSeries()->replace(up);
    downloaded->upperSeries()->replace(down);
    auto* x = networkChart_->axes(Qt::Horizontal).front();
    // An empty history has no front, and the axis then keeps its range. A single sample gets a
    // span of one second.
    if (!up.isEmpty())
        x->setRange(QDateTime::fromMSecsSinceEpoch(qint64(up.front().x())),
                    QDateTime::fromMSecsSinceEpoch(qint64(std::max(up.back().x(), up.front().x() + 1000))));
    auto* y = static_cast<QValueAxis*>(networkChart_->axes(Qt::Vertical).front());
    // Ticks a whole number of steps apart, at least 0.1 MB (the labels' precision), with
    // the zero line on a tick.
    const double rough = std::max((std::max(high, 0.1) - std::min(low, -0.1)) / 4, 0.1);
    // The power of ten at or below rough; step becomes the first of 1, 2, 5 or 10 times it that
    // reaches rough.
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    double step = magnitude;
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * magnitude >= rough) {
            step = factor * magnitude;
            break;
        }
    // Both ends are multiples of step, so 0 falls on a tick. With high 3.2 and low -1.1, rough is
    // 1.075 and step 2, and the axis runs from -2 to 4.
    const double bottom = std::floor(std::min(low, -0.1) / step) * step, top = std::ceil(std::max(high, 0.1) / step) * step;
    y->setRange(bottom, top);
    // One tick more than there are steps: 6 / 2 + 1 gives 4 ticks, at -2, 0, 2 and 4.
    y->setTickCount(int(std::lround((top - bottom) / step)) + 1);
}

} // namespace vantle
