// The repeating timer of a live meter view: meters publish nothing, so a view reads its
// meter again on every tick. It runs only while its view is shown, and each tick
// stores its time, which the view repaints for. While it runs it holds the program mix
// in use (MixUse), so the meter has something to read.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace vantle {

class MeterRefresh : public QObject {
    Q_OBJECT
public:
    // `intervalMs` between ticks; each tick repaints `view`.
    MeterRefresh(QWidget* view, int intervalMs);
    ~MeterRefresh() override;

    QTimer& timer() { return timer_; }
    const QDateTime& time() const { return time_; }
    // Stores the tick's time and repaints the view, as a timer tick does.
    void tick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void run(bool running);

    QWidget* view_;
    bool holdsMix_ = false;
    QTimer timer_;
    QDateTime time_ = QDateTime::currentDateTime();
};

} // namespace vantle
