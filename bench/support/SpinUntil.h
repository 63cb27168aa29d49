// Runs the Qt event loop until a condition holds or the time is up, for benchmarks that
// wait on peers, helpers and queues.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

namespace vantle::bench {

// `sliceMs` bounds each round of events; a `restMs` sleep between rounds keeps a long idle
// wait from spending the CPU time a benchmark measures.
inline bool spinUntil(const std::function<bool()>& done, int maxMs, int sliceMs = 1, int restMs = 0)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > maxMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, sliceMs);
        if (restMs > 0) QThread::msleep(restMs);
    }
    return true;
}

} // namespace vantle::bench
