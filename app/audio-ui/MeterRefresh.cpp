#include "app/audio-ui/MeterRefresh.h"

#include <QEvent>

namespace vantle {

MeterRefresh::MeterRefresh(QWidget* view, int intervalMs) : QObject(view), view_(view)
{
    timer_.setInterval(intervalMs);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &MeterRefresh::tick);
    view->installEventFilter(this);
    if (view->isVisible()) timer_.start();
}

void MeterRefresh::tick()
{
    time_ = QDateTime::currentDateTime();
    view_->update();
}

bool MeterRefresh::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_) {
        if (event->type() == QEvent::Show) timer_.start();
        else if (event->type() == QEvent::Hide) timer_.stop();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vantle
