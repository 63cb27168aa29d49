/*
 * Shows a busy bar with a running count of seconds, driven by a replaceable ticker. showEvent()
 * resets the count and starts the ticker, hideEvent() stops it, and tick() adds one second and
 * rewrites the label. ticking_ pairs each start with one stop.
 */
#include "app/editor/window/ProgressTimer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <cmath>

namespace vantle {

namespace {

class EventLoopTicker final : public ProgressTimer::Ticker {
public:
    EventLoopTicker() { timer_.setTimerType(Qt::PreciseTimer); }
    void start(int intervalMs, std::function<void()> tick) override
    {
        // Drops the tick of an earlier start; otherwise a restart would leave both connected and
        // count each second twice.
        QObject::disconnect(&timer_, nullptr, nullptr, nullptr);
        QObject::connect(&timer_, &QTimer::timeout, std::move(tick));
        timer_.start(intervalMs);
    }
    void stop() override { timer_.stop(); }

private:
    QTimer timer_;
};

} // namespace

const QString ProgressTimer::caption = QStringLiteral("Generating script... ");

ProgressTimer::ProgressTimer(QWidget* parent) : ProgressTimer(std::make_unique<EventLoopTicker>(), parent) {}

ProgressTimer::ProgressTimer(std::unique_ptr<Ticker> ticker, QWidget* parent)
    : QWidget(parent), ticker_(std::move(ticker)), caption_(new QLabel(tr("Generating script... "), this)),
      bar_(new QProgressBar(this)), elapsed_(new QLabel(elapsedText(0), this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    bar_->setRange(0, 0);   // no value: the bar animates as busy
    bar_->setTextVisible(false);
    row->addWidget(caption_, 0, Qt::AlignVCenter);
    row->addWidget(bar_, 1, Qt::AlignVCenter);
    row->addWidget(elapsed_, 0, Qt::AlignVCenter);
}

ProgressTimer::~ProgressTimer()
{
    // Covers a line destroyed while still on screen: the tick function holds a bare pointer to
    // this widget and must not be called after it.
    if (ticking_) ticker_->stop();
}

QString ProgressTimer::elapsedText(double elapsedSeconds)
{
    // Fractions are cut, not rounded: 59.9 reads 0:59 and 75 reads 1:15.
    const int minutes = int(std::floor(elapsedSeconds / 60));
    const int seconds = int(std::fmod(elapsedSeconds, 60));
    return QString::asprintf("%i:%02d", minutes, seconds);
}

void ProgressTimer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A repeated show event with no hide in between must not set a running count back to zero.
    if (ticking_) return;
    // Every showing is a new count.
    elapsedTime_ = 0;
    elapsed_->setText(elapsedText(elapsedTime_));
    ticking_ = true;
    ticker_->start(intervalMs, [this] { tick(); });
}

void ProgressTimer::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!ticking_) return;
    // The count keeps its last value while hidden; only the next showing clears it.
    ticking_ = false;
    ticker_->stop();
}

void ProgressTimer::tick()
{
    // Adds a fixed second however late the tick arrives, so skipped ticks leave the count behind
    // real time.
    elapsedTime_ += 1;
    elapsed_->setText(elapsedText(elapsedTime_));
}

} // namespace vantle
