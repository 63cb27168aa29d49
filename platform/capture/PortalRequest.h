// One call to a desktop portal method that answers through a Request object: the answer
// comes later as org.freedesktop.portal.Request::Response(u response, a{sv} results) on
// a path the caller can predict from its unique bus name and the call's handle_token.
// The request listens there before it calls, so no answer can be missed; should the
// portal name another path, it listens there instead. Main thread; the object deletes
// itself once it answered.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QVariantMap>

#include <functional>

namespace vantle {

class PortalRequest : public QObject {
    Q_OBJECT
public:
    // 0 the call succeeded, 1 the user cancelled, 2 it ended otherwise.
    using Answer = std::function<void(uint response, const QVariantMap& results)>;
    // The call itself failed (a D-Bus error reply): no Response will come.
    using Failure = std::function<void(const QString& error)>;

    // The Request path of `token` on `connection`.
    static QString requestPath(const QDBusConnection& connection, const QString& token);
    // A fresh handle token, a valid object path element.
    static QString newToken();
    // How long a portal method call may take to answer. The first call starts the portal,
    // which starts its back ends before it answers: on a busy machine that takes longer
    // than D-Bus's usual 25 seconds.
    static constexpr int callTimeoutMs = 90000;

    // Sends `call`, whose options must carry `token` as their handle_token.
    static void send(const QDBusConnection& connection, const QString& token, const QDBusMessage& call, Answer answer,
                     Failure failure);

private slots:
    void onResponse(uint response, const QVariantMap& results);

private:
    PortalRequest(const QDBusConnection& connection, Answer answer, Failure failure);
    bool listen(const QString& path);
    void unlisten();

    QDBusConnection connection_;
    QString path_;
    Answer answer_;
    Failure failure_;
    bool answered_ = false;
};

} // namespace vantle
