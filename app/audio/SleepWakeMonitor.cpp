/*
 * Subscribes to the bus signal on construction and turns its one bool into two Qt signals.
 */
#include "app/audio/SleepWakeMonitor.h"

#include <QDBusConnection>

namespace vantle {

SleepWakeMonitor::SleepWakeMonitor(QObject* parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return;
    // The slot is looked up by name and signature at run time, so renaming it still compiles but
    // leaves `watching_` false.
    watching_ = bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                            SLOT(prepareForSleep(bool)));
}

void SleepWakeMonitor::prepareForSleep(bool sleeping)
{
    if (sleeping)
        emit willSleep();
    else
        emit didWake();
}

} // namespace vantle
