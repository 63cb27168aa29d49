/*
 * Sends a portal method call and follows its two replies: the D-Bus reply to the call itself, and
 * the Response signal that carries the result. send() subscribes to the predicted path before it
 * calls. An error reply or a Response, whichever is handled first, sets answered_, ends the
 * listening and runs its callback, so a request answers once.
 */
#include "platform/capture/PortalRequest.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <atomic>

#include <unistd.h>

namespace vantle {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

} // namespace

QString PortalRequest::requestPath(const QDBusConnection& connection, const QString& token)
{
    // A bus name of :1.42 becomes 1_42, so the token vantle_7_1 gives a path ending in
    // 1_42/vantle_7_1.
    QString sender = connection.baseService();
    if (sender.startsWith(QLatin1Char(':'))) sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender + QLatin1Char('/') + token;
}

QString PortalRequest::newToken()
{
    static std::atomic<unsigned> counter{0};
    // Joined with underscores, as an object path element allows no hyphen.
    return QStringLiteral("vantle_%1_%2").arg(getpid()).arg(++counter);
}

PortalRequest::PortalRequest(const QDBusConnection& connection, Answer answer, Failure failure)
    : connection_(connection), answer_(std::move(answer)), failure_(std::move(failure))
{
}

bool PortalRequest::listen(const QString& path)
{
    path_ = path;
    return connection_.connect(portalService, path_, requestInterface, QStringLiteral("Response"), this,
                               SLOT(onResponse(uint, QVariantMap)));
}

void PortalRequest::unlisten()
{
    if (path_.isEmpty()) return;
    connection_.disconnect(portalService, path_, requestInterface, QStringLiteral("Response"), this,
                           SLOT(onResponse(uint, QVariantMap)));
    path_.clear();
}

void PortalRequest::send(const QDBusConnection& connection, const QString& token, const QDBusMessage& call, Answer answer,
                         Failure failure)
{
    auto* request = new PortalRequest(connection, std::move(answer), std::move(failure));
    if (!request->listen(requestPath(connection, token))) {
        // Copied out first, since failure_ goes away with the request.
        const Failure fail = request->failure_;
        delete request;
        fail(QStringLiteral("Cannot listen for the portal's answer"));
        return;
    }
    auto* watcher = new QDBusPendingCallWatcher(request->connection_.asyncCall(call, callTimeoutMs), request);
    connect(watcher, &QDBusPendingCallWatcher::finished, request, [request](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *finished;
        // The Response may have come before this reply; the request then still exists until its
        // deleteLater() runs, and must not answer twice.
        if (request->answered_) return;
        // Only an error ends the wait here. A good reply merely names the request's path, and the
        // result still comes through onResponse().
        if (reply.isError()) {
            request->answered_ = true;
            request->unlisten();
            const Failure fail = request->failure_;
            request->deleteLater();
            fail(reply.error().message());
            return;
        }
        // An older portal may put the request elsewhere.
        const QString path = reply.value().path();
        if (path != request->path_) {
            request->unlisten();
            request->listen(path);
        }
    });
}

void PortalRequest::onResponse(uint response, const QVariantMap& results)
{
    if (answered_) return;
    answered_ = true;
    unlisten();
    // The request is settled before the callback runs, so a new request started from it meets no
    // leftover state of this one.
    const Answer answer = answer_;
    deleteLater();
    answer(response, results);
}

} // namespace vantle
