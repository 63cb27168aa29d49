// One recording session of the recording service, held as the application holds it, and
// the calls it makes; each call waits for its answer however long the service takes.
#pragma once

#include "recording-service/ReelkeepProtocol.h"
#include "tests/support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QElapsedTimer>

namespace vantle::test {

// One recording session of the service, as a caller on `bus` holds it.
class Session {
public:
    explicit Session(QDBusConnection bus = QDBusConnection::sessionBus()) : bus_(bus)
    {
        QDBusInterface service(QString::fromLatin1(ReelkeepProtocol::serviceName), QString::fromLatin1(ReelkeepProtocol::objectPath),
                               QString::fromLatin1(ReelkeepProtocol::interfaceName), bus_);
        const QDBusReply<QDBusObjectPath> reply = service.call(QStringLiteral("OpenSession"));
        if (reply.isValid()) path_ = reply.value().path();
    }
    bool isOpen() const { return !path_.isEmpty(); }

    // Waits for the reply however long the recording takes to start.
    QString start(const QString& uid)
    {
        QDBusPendingReply<QString> reply = call(QStringLiteral("StartRecording"), {uid});
        return reply.isValid() ? reply.value() : QStringLiteral("error: ") + reply.error().message();
    }
    struct Stopped {
        QString url, error;
        bool answered = false;
    };
    Stopped stop()
    {
        QDBusPendingReply<QString, QString> reply = call(QStringLiteral("StopRecording"), {});
        if (!reply.isValid()) return {};
        return {reply.argumentAt<0>(), reply.argumentAt<1>(), true};
    }
    void close() { call(QStringLiteral("Close"), {}); }

private:
    QDBusPendingCall call(const QString& method, const QVariantList& arguments)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(QString::fromLatin1(ReelkeepProtocol::serviceName), path_,
                                                              QString::fromLatin1(ReelkeepProtocol::sessionInterfaceName), method);
        message.setArguments(arguments);
        QDBusPendingCall pending = bus_.asyncCall(message, 60000);
        spinUntil([&] { return pending.isFinished(); }, 60000);
        return pending;
    }
    QDBusConnection bus_;
    QString path_;
};

// Lets the recording run for about `ms`: the movie's length is what is checked, loosely.
inline void recordFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    spinUntil([&] { return clock.hasExpired(ms); }, ms + 5000);
}

} // namespace vantle::test
