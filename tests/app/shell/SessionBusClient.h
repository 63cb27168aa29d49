// A second connection to the session bus for tests that call a service this process
// serves: the call goes out over the bus and its answer comes back while the test spins
// the event loop, so the service (on the same thread) can answer it.
#pragma once

#include "tests/support/TestSupport.h"
#include "tests/support/Prerequisites.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QString>
#include <QUuid>
#include <QVariantList>

namespace vantle::test {

class SessionBusClient {
public:
    // Missing when no session bus was given, a failure when the one given does not answer.
    static Readiness readiness()
    {
        if (const QString missing = missingSessionBus(); !missing.isEmpty()) return {missing, {}};
        if (!QDBusConnection::sessionBus().isConnected())
            return {{}, QStringLiteral("the session bus does not answer: ") + QDBusConnection::sessionBus().lastError().message()};
        return {};
    }

    SessionBusClient()
        : name_(QStringLiteral("test-client-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
          connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name_))
    {
    }
    ~SessionBusClient() { QDBusConnection::disconnectFromBus(name_); }
    SessionBusClient(const SessionBusClient&) = delete;
    SessionBusClient& operator=(const SessionBusClient&) = delete;

    QDBusConnection& connection() { return connection_; }

    // Calls `method` and waits for its reply (an error reply included).
    QDBusMessage call(const QString& service, const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(arguments);
        QDBusPendingCall pending = connection_.asyncCall(message);
        spinUntil([&pending] { return pending.isFinished(); }, 20000);
        return pending.reply();
    }

    // The introspection XML of the object at `path`.
    QString introspect(const QString& service, const QString& path)
    {
        const QDBusMessage reply =
            call(service, path, QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
        return reply.arguments().value(0).toString();
    }

private:
    QString name_;
    QDBusConnection connection_;
};

} // namespace vantle::test
