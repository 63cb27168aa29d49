// When the recording service ends by itself: once it has been idle (no caller holding a
// session, no movie being recovered) for a while, and when its session bus goes. It never
// ends mid-recording or mid-copy: the bus leaving first finishes every movie. The bus
// starts it again on the next call (or the application does, where the bus cannot).
#pragma once

#include <QObject>
#include <QTimer>

namespace vantle {

class ServiceDelegate;

class ServiceLifetime : public QObject {
    Q_OBJECT
public:
    // How long the service waits idle before it ends, unless VANTLE_REELKEEP_IDLE_SECONDS
    // says otherwise.
    static constexpr int defaultIdleSeconds = 300;
    static int idleSeconds();

    ServiceLifetime(ServiceDelegate& delegate, int idleMs, QObject* parent = nullptr);

private slots:
    void busDisconnected();

private:
    void idleTimeout();

    ServiceDelegate& delegate_;
    QTimer idle_;
    QTimer busCheck_;   // in case the library's word of the lost bus never comes
    bool ending_ = false;
};

} // namespace vantle
