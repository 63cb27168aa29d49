/*
 * Lets the user pick a stretch of a movie with two sliders that count milliseconds. The sliders
 * are the only store of the stretch: start() and end() convert their values, and the value
 * handlers keep the order and rewrite the times. begin() has to set the range before the handles
 * can take their places. The buttons only emit signals, so hiding the bar is left to the listener.
 */
#include "app/sources/views/TrimmingBar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <cmath>

namespace vantle {

namespace {

constexpr double kStepsPerSecond = 1000.0;   // the handles move in milliseconds

int steps(double seconds) { return int(std::lround(seconds * kStepsPerSecond)); }

// Rounding to tenths comes before the split, so a carry reaches the minutes: 59.96 becomes 600
// tenths and reads "1:00.0", not "0:60.0".
QString timeText(double seconds)
{
    const int tenths = int(std::lround(seconds * 10));
    return QStringLiteral("%1:%2.%3")
        .arg(tenths / 600)
        .arg((tenths / 10) % 60, 2, 10, QLatin1Char('0'))
        .arg(tenths % 10);
}

} // namespace

TrimmingBar::TrimmingBar(QWidget* parent)
    : QWidget(parent), start_(new QSlider(Qt::Horizontal, this)), end_(new QSlider(Qt::Horizontal, this)),
      times_(new QLabel(this)), trim_(new QPushButton(tr("Trim"), this)), cancel_(new QPushButton(tr("Cancel"), this))
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->addWidget(new QLabel(tr("Start"), this), 0, 0);
    grid->addWidget(start_, 0, 1);
    grid->addWidget(new QLabel(tr("End"), this), 1, 0);
    grid->addWidget(end_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(times_);
    buttons->addStretch();
    buttons->addWidget(cancel_);
    buttons->addWidget(trim_);
    trim_->setDefault(true);
    grid->addLayout(buttons, 2, 0, 1, 2);

    // A handle pushed past the other one pushes that one along.
    connect(start_, &QSlider::valueChanged, this, [this](int value) {
        // With the end at 3000, a start of 5000 moves the end to 5000. That runs the other
        // handler, which finds the two equal and goes no further.
        if (end_->value() < value) end_->setValue(value);
        refreshTimes();
    });
    connect(end_, &QSlider::valueChanged, this, [this](int value) {
        if (start_->value() > value) start_->setValue(value);
        refreshTimes();
    });
    connect(trim_, &QPushButton::clicked, this, [this] { emit confirmed(start(), end()); });
    connect(cancel_, &QPushButton::clicked, this, &TrimmingBar::cancelled);
}

void TrimmingBar::begin(double duration, double start, double end)
{
    const int length = std::max(0, steps(duration));
    for (QSlider* handle : {start_, end_}) {
        handle->setRange(0, length);
        // Arrow keys move a handle by 0.1 s, page steps by a whole second.
        handle->setSingleStep(100);
        handle->setPageStep(1000);
    }
    // The end is placed first because the start is limited by it: a start of 8 s with an end of 6
    // s puts both at 6 s.
    end_->setValue(std::clamp(steps(end), 0, length));
    start_->setValue(std::clamp(steps(start), 0, end_->value()));
    // A slider whose value stays the same raises no signal, so the times are written here in any
    // case.
    refreshTimes();
}

double TrimmingBar::start() const { return start_->value() / kStepsPerSecond; }
double TrimmingBar::end() const { return end_->value() / kStepsPerSecond; }
// Runs the same handler as a drag, so a start beyond the end takes the end along. The slider cuts
// off values outside its range.
void TrimmingBar::setStart(double seconds) { start_->setValue(steps(seconds)); }
void TrimmingBar::setEnd(double seconds) { end_->setValue(steps(seconds)); }

void TrimmingBar::refreshTimes()
{
    times_->setText(timeText(start()) + QStringLiteral(" \u2013 ") + timeText(end()));
}

} // namespace vantle
