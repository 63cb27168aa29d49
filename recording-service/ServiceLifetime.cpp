#include "recording-service/ServiceLifetime.h"

#include "platform/core/Log.h"
#include "recording-service/ReelkeepProtocol.h"
#include "recording-service/ServiceDelegate.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <utility>

namespace vantle {

int ServiceLifetime::idleSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("VANTLE_REELKEEP_IDLE_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : defaultIdleSeconds;
}

ServiceLifetime::ServiceLifetime(ServiceDelegate& delegate, int idleMs, QObject* parent)
    : QObject(parent), delegate_(delegate)
{
    idle_.setSingleShot(true);
    idle_.setInterval(idleMs);
    connect(&idle_, &QTimer::timeout, this, &ServiceLifetime::idleTimeout);
    // Each time the last caller or copy is done, the wait starts over; a caller that comes
    // meanwhile keeps the service until it is done too.
    connect(&delegate_, &ServiceDelegate::becameIdle, &idle_, qOverload<>(&QTimer::start));
    // Started by a caller that may never call: the wait starts now.
    idle_.start();
    // The library tells of a lost connection with this local signal, never sent by the bus.
    QDBusConnection::sessionBus().connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
                                          QStringLiteral("org.freedesktop.DBus.Local"), QStringLiteral("Disconnected"), this,
                                          SLOT(busDisconnected()));
    connect(&busCheck_, &QTimer::timeout, this, [this] {
        if (!QDBusConnection::sessionBus().isConnected()) busDisconnected();
    });
    busCheck_.start(2000);
}

void ServiceLifetime::idleTimeout()
{
    if (ending_ || !delegate_.isIdle()) return;   // becameIdle starts the wait again
    ending_ = true;
    logLine(QStringLiteral("Idle with no caller: ending"));
    // The name goes first, so that the next caller has a fresh service started.
    QDBusConnection::sessionBus().interface()->unregisterService(QString::fromLatin1(ReelkeepProtocol::serviceName));
    QCoreApplication::quit();
}

void ServiceLifetime::busDisconnected()
{
    if (std::exchange(ending_, true)) return;
    busCheck_.stop();
    logLine(QStringLiteral("The session bus is gone: finishing the recordings and ending"));
    idle_.stop();
    delegate_.endAllSessions();
    // The delegate, going with the loop, finishes the recoveries it queued.
    QCoreApplication::quit();
}

} // namespace vantle
