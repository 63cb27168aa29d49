// Tells when the machine is about to sleep and when it woke: logind's PrepareForSleep
// signal on the system bus (true before sleeping, false after waking). Without a system
// bus or logind nothing is reported. Main thread.
#pragma once

#include <QObject>

namespace vantle {

class SleepWakeMonitor : public QObject {
    Q_OBJECT
public:
    explicit SleepWakeMonitor(QObject* parent = nullptr);

    // Whether the system bus was reached and the signal is watched.
    bool isWatching() const { return watching_; }

signals:
    void willSleep();
    void didWake();

public slots:
    // The signal's handler: logind's argument is true before sleep, false after wake.
    void prepareForSleep(bool sleeping);

private:
    bool watching_ = false;
};

} // namespace vantle
