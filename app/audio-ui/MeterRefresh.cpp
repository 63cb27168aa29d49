/*
 * Drives a view's repaints by timer, following the view's show and hide events through an event
 * filter.
 */
#include "app/audio-ui/MeterRefresh.h"

#include "app/audio/MixUse.h"

#include <QEvent>

namespace vantle {

MeterRefresh::MeterRefresh(QWidget* view, int intervalMs) : QObject(view), view_(view)
{
    timer_.setInterval(intervalMs);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &MeterRefresh::tick);
    view->installEventFilter(this);
    // A view that is already visible sends no further show event to start the timer.
    if (view->isVisible()) run(true);
}

// Gives the mix back if the view is destroyed while shown.
MeterRefresh::~MeterRefresh() { run(false); }

void MeterRefresh::run(bool running)
{
    if (running) timer_.start();
    else timer_.stop();
    // A meter on screen reads the mix, which then has to run.
    if (running == holdsMix_) return;
    // Changes only on a real transition, so repeated show events still pair one hold with one
    // release.
    holdsMix_ = running;
    if (running) MixUse::shared().hold();
    else MixUse::shared().release();
}

void MeterRefresh::tick()
{
    time_ = QDateTime::currentDateTime();
    view_->update();
}

bool MeterRefresh::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_) {
        if (event->type() == QEvent::Show) run(true);
        else if (event->type() == QEvent::Hide) run(false);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vantle
