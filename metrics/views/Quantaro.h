// The metrics chart view: the sampler's histories as small area charts side by side (CPU
// load, memory footprint and, in the normal style, network traffic). Showing it starts
// the sampling; hiding it leaves the sampling running. Redraws on every change of the
// sampler. Main thread only.
#pragma once

#include <QColor>
#include <QWidget>

class QChart;
class QChartView;
class QLabel;

namespace vantle {

class MetricsState;

class Quantaro : public QWidget {
    Q_OBJECT
public:
    enum class Style { normal, bottomRight };

    explicit Quantaro(Style style, QWidget* parent = nullptr);
    // A view of another sampler (a test's).
    Quantaro(Style style, MetricsState& state, QWidget* parent = nullptr);

    Style style() const { return style_; }
    MetricsState& state() const { return state_; }
    float memoryUsageExpected() const { return memoryUsageExpected_; }

    // Green below 20, yellow below 40, orange below 60, red from 60 and for negatives.
    static QColor levelColor(long long level);
    // The y label of a network tick: bytes as megabytes (10^6) with one fraction digit in
    // the user's locale, the sign kept.
    static QString megabytesLabel(double bytes);

    QChart* cpuChart() const { return cpuChart_; }
    QChart* memoryChart() const { return memoryChart_; }
    QChart* networkChart() const { return networkChart_; }   // nullptr in bottomRight

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void refreshNetwork();

    MetricsState& state_;
    const float memoryUsageExpected_ = 150;
    Style style_;
    int cornerRadius_ = 0;
    QLabel* cpuTitle_ = nullptr;
    QLabel* memoryTitle_ = nullptr;
    QChart* cpuChart_ = nullptr;
    QChart* memoryChart_ = nullptr;
    QChart* networkChart_ = nullptr;
};

} // namespace vantle
