/*
 * A sleep is a one-shot Qt timer, so `wake` runs from the event loop and a fade's steps do not
 * nest.
 */
#include "app/audio/MusicClock.h"

#include "platform/dispatch/MainQueue.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cmath>

namespace vantle {

namespace {

class ContinuousMusicClock final : public MusicClock {
public:
    void sleep(double seconds, std::function<void()> wake) override
    {
        MainQueue::precondition("MusicClock::sleep");
        // 0.1 s becomes 100 ms; a negative time counts as 0.
        const auto interval = std::chrono::milliseconds(std::lround(std::max(0.0, seconds) * 1000.0));
        // The application as context drops the wake once it is destroyed.
        QTimer::singleShot(interval, Qt::PreciseTimer, QCoreApplication::instance(), std::move(wake));
    }
};

} // namespace

MusicClock& MusicClock::continuous()
{
    static ContinuousMusicClock clock;
    return clock;
}

} // namespace vantle
