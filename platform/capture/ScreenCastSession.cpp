/*
 * Holds what a started session consists of and ends it on destruction. Close is sent first, over
 * the connection the session belongs to, and only then is that connection dropped and the PipeWire
 * descriptor closed. Nothing waits for an answer to Close.
 */
#include "platform/capture/ScreenCastSession.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <unistd.h>

namespace vantle {

ScreenCastSession::ScreenCastSession(QString connectionName, QString sessionPath, std::vector<ScreenCastStream> streams,
                                     std::optional<QString> restoreToken, int remoteFd)
    : connectionName_(std::move(connectionName)),
      path_(std::move(sessionPath)),
      streams_(std::move(streams)),
      restoreToken_(std::move(restoreToken)),
      remoteFd_(remoteFd)
{
}

ScreenCastSession::~ScreenCastSession()
{
    QDBusConnection connection(connectionName_);
    if (connection.isConnected())
        connection.send(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"), path_,
                                                       QStringLiteral("org.freedesktop.portal.Session"),
                                                       QStringLiteral("Close")));
    // The portal also ends the session when its connection goes.
    QDBusConnection::disconnectFromBus(connectionName_);
    // A negative value means there is no descriptor to close. Whoever took the number from
    // pipeWireRemote() must not use it after this.
    if (remoteFd_ >= 0) ::close(remoteFd_);
}

} // namespace vantle
