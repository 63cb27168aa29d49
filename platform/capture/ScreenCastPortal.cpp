/*
 * Takes the user through sharing a screen by calling CreateSession, SelectSources, Start and
 * OpenPipeWireRemote, each sent from the answer to the one before. open() first reads what the
 * desktop offers; a Run then carries the request, the bus connection and the session path through
 * the steps. When a step fails after a restore token was sent, the sequence may start over once
 * without the token. A run ends in finish(), which closes what it opened, or in succeed(), which
 * hands it on to a ScreenCastSession; both go through the same flag, so the caller is told once.
 */
#include "platform/capture/ScreenCastPortal.h"

#include "platform/capture/PortalRequest.h"
#include "platform/capture/ScreenCastResults.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>

#include <atomic>

#include <fcntl.h>

namespace vantle {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString screenCastInterface = QStringLiteral("org.freedesktop.portal.ScreenCast");

QDBusMessage portalCall(const QString& method, const QVariantList& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, screenCastInterface, method);
    call.setArguments(arguments);
    return call;
}

// A name not used before makes Qt open a separate connection instead of sharing one, so that
// ending this run's connection leaves the others alone.
QString newConnectionName()
{
    static std::atomic<unsigned> counter{0};
    return QStringLiteral("vantle-screen-cast-%1").arg(++counter);
}

// The mask is compared whole, not bit by bit: one that combines windows and screens gets the
// general words.
QString describeSources(std::uint32_t types)
{
    if (types == ScreenCastPortal::window) return QStringLiteral("windows");
    if (types == ScreenCastPortal::monitor) return QStringLiteral("screens");
    return QStringLiteral("this kind of source");
}

// One run of the sequence, kept alive by the step waiting for its answer.
struct Run : std::enable_shared_from_this<Run> {
    ScreenCastPortal::Request request;
    ScreenCastPortal::Done done;
    ScreenCastPortal::Offer offer;
    QString connectionName;
    // Starts out connected to nothing, as QDBusConnection has no default constructor; begin() sets
    // the real one.
    QDBusConnection connection{QString()};
    // Empty while there is no session to close.
    QString sessionPath;
    // Whether the latest SelectSources carried the restore token; only then can dropping the token
    // make a second try go differently.
    bool usesToken = false;
    // Set once and never cleared, so a run goes through at most two rounds.
    bool askedAgain = false;
    bool finished = false;

    void begin()
    {
        connectionName = newConnectionName();
        connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
        if (!connection.isConnected()) return fail(QStringLiteral("No session bus: the desktop's portal cannot be asked"));
        createSession();
    }

    void createSession()
    {
        const QString token = PortalRequest::newToken();
        const QVariantMap options{{QStringLiteral("handle_token"), token},
                                  {QStringLiteral("session_handle_token"), PortalRequest::newToken()}};
        auto self = shared_from_this();
        PortalRequest::send(
            connection, token, portalCall(QStringLiteral("CreateSession"), {options}),
            [self](uint response, const QVariantMap& results) {
                if (!self->accepted(response, QStringLiteral("CreateSession"))) return;
                const auto handle = ScreenCastResults::sessionHandle(results);
                if (!handle) return self->fail(QStringLiteral("The desktop's portal named no session"));
                // Stored before the next step, which names the session by this path; from here on
                // a failure also closes the session.
                self->sessionPath = *handle;
                self->selectSources();
            },
            [self](const QString& error) { self->callFailed(error); });
    }

    void selectSources()
    {
        // Not zero, since open() turns away a request that has no type in common with the offer. A
        // request of 3 against an offer of 1 asks for 1.
        const std::uint32_t types = request.sourceTypes & offer.sourceTypes;
        const QString token = PortalRequest::newToken();
        QVariantMap options{{QStringLiteral("handle_token"), token},
                            {QStringLiteral("types"), QVariant::fromValue(types)},
                            {QStringLiteral("multiple"), false}};
        // Options go only to a portal new enough to know them: cursor_mode from version 2,
        // persist_mode and restore_token from version 4.
        if (offer.version >= 2 && offer.cursorModes != 0)
            options.insert(QStringLiteral("cursor_mode"),
                           QVariant::fromValue(ScreenCastPortal::cursorModeFor(offer.cursorModes, request.showsCursor)));
        usesToken = false;
        if (offer.version >= 4) {
            // Sent in both rounds, so that the round without the old token can still bring back a
            // new one.
            options.insert(QStringLiteral("persist_mode"), QVariant::fromValue(std::uint32_t(2)));
            if (request.restoreToken && !askedAgain) {
                options.insert(QStringLiteral("restore_token"), *request.restoreToken);
                usesToken = true;
            }
        }
        auto self = shared_from_this();
        PortalRequest::send(
            connection, token, portalCall(QStringLiteral("SelectSources"), {QVariant::fromValue(QDBusObjectPath(sessionPath)), options}),
            [self](uint response, const QVariantMap&) {
                if (!self->accepted(response, QStringLiteral("SelectSources"))) return;
                self->start();
            },
            [self](const QString& error) { self->callFailed(error); });
    }

    void start()
    {
        const QString token = PortalRequest::newToken();
        const QVariantMap options{{QStringLiteral("handle_token"), token}};
        auto self = shared_from_this();
        PortalRequest::send(
            connection, token,
            portalCall(QStringLiteral("Start"), {QVariant::fromValue(QDBusObjectPath(sessionPath)), QString(), options}),
            [self](uint response, const QVariantMap& results) {
                if (!self->accepted(response, QStringLiteral("Start"))) return;
                QString error;
                // Start's results hold both the streams and the new restore token; they travel
                // together through openRemote() into the session.
                auto streams = ScreenCastResults::streams(results, &error);
                if (!streams) return self->fail(error);
                self->openRemote(std::move(*streams), ScreenCastResults::restoreToken(results));
            },
            [self](const QString& error) { self->callFailed(error); });
    }

    // This method answers in its own D-Bus reply, without a Request object, so it is watched
    // directly and not through PortalRequest. A failure here ends the run without a second round.
    void openRemote(std::vector<ScreenCastStream> streams, std::optional<QString> restoreToken)
    {
        auto self = shared_from_this();
        auto* watcher = new QDBusPendingCallWatcher(
            connection.asyncCall(portalCall(QStringLiteral("OpenPipeWireRemote"),
                                            {QVariant::fromValue(QDBusObjectPath(sessionPath)), QVariantMap()}),
                                 PortalRequest::callTimeoutMs));
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                         [self, streams = std::move(streams), restoreToken](QDBusPendingCallWatcher* finished) mutable {
                             finished->deleteLater();
                             const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *finished;
                             if (reply.isError())
                                 return self->fail(QStringLiteral("The desktop's portal opened no PipeWire remote: ") +
                                                   reply.error().message());
                             // The reply's descriptor closes with it: keep a copy of our own.
                             const int fd = reply.value().isValid() ? fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 3) : -1;
                             // -1 covers both an invalid descriptor in the reply and a failed
                             // copy. The copy is numbered 3 or higher, clear of the standard
                             // streams, and closes on exec; the session receives it next.
                             if (fd < 0) return self->fail(QStringLiteral("The desktop's portal opened no PipeWire remote"));
                             self->succeed(std::make_shared<ScreenCastSession>(self->connectionName, self->sessionPath,
                                                                               std::move(streams), restoreToken, fd));
                         });
    }

    // Whether a Response let the sequence go on; ends the run otherwise.
    bool accepted(uint response, const QString& step)
    {
        if (response == 0) return true;
        // A cancel is the user's own decision, so it ends the run even when a restore token was
        // sent; asking again would show the dialog to someone who just refused.
        if (response == 1) {
            finish(ScreenCastPortal::Outcome::Status::cancelled,
                   QStringLiteral("Sharing was cancelled in the desktop's dialog"));
            return false;
        }
        // A refused restore (a source gone, a token forgotten) asks once more, with the dialog.
        if (usesToken && !askedAgain) {
            // False is still the right answer: askAgain() has already sent a new CreateSession,
            // and the caller must not go on with the old round.
            askAgain();
            return false;
        }
        // 2 is the portal's "ended some other way": a back end that cannot share, or a
        // refusal that is not the user's cancel.
        fail(QStringLiteral("The desktop did not share anything: its screen-sharing portal ended the request "
                            "without sharing (%1 answered %2). Its log may say why.")
                 .arg(step)
                 .arg(response));
        return false;
    }

    void callFailed(const QString& error)
    {
        // A portal may reject a token with a D-Bus error instead of a Response, so this way gets
        // the same second round.
        if (usesToken && !askedAgain) return askAgain();
        fail(QStringLiteral("The desktop's portal failed: ") + error);
    }

    // Starts over at CreateSession on the same connection. askedAgain has to be set before
    // selectSources() runs again, or the refused token would be sent once more.
    void askAgain()
    {
        closeSession();
        askedAgain = true;
        createSession();
    }

    void closeSession()
    {
        // True before CreateSession has answered and after an earlier close, for instance when the
        // second round fails at its first step.
        if (sessionPath.isEmpty()) return;
        // Sent without waiting for a reply; clearing the path afterwards keeps a later call from
        // closing the same session twice.
        connection.send(QDBusMessage::createMethodCall(portalService, sessionPath, QStringLiteral("org.freedesktop.portal.Session"),
                                                       QStringLiteral("Close")));
        sessionPath.clear();
    }

    void fail(const QString& reason) { finish(ScreenCastPortal::Outcome::Status::failed, reason); }

    void finish(ScreenCastPortal::Outcome::Status status, const QString& reason)
    {
        if (finished) return;
        finished = true;
        closeSession();
        // Qt only forgets the name here: the connection itself lasts until the last
        // QDBusConnection copy, this run's member among them, is gone.
        QDBusConnection::disconnectFromBus(connectionName);
        ScreenCastPortal::Outcome outcome;
        outcome.status = status;
        outcome.reason = reason;
        outcome.askedAgain = askedAgain;
        done(std::move(outcome));
    }

    // Unlike finish(), leaves the session and the connection open. Qt keeps the connection under
    // its name after the run is gone, and the portal would end the session if its connection
    // closed.
    void succeed(std::shared_ptr<ScreenCastSession> session)
    {
        if (finished) return;
        finished = true;
        ScreenCastPortal::Outcome outcome;
        outcome.status = ScreenCastPortal::Outcome::Status::started;
        outcome.session = std::move(session);
        outcome.askedAgain = askedAgain;
        done(std::move(outcome));
    }
};

// A property that is missing or has another type than an unsigned 32-bit integer reads as 0, which
// the checks on the offer treat as not offered.
std::uint32_t unsignedProperty(const QVariantMap& properties, const char* name)
{
    const QVariant value = ScreenCastResults::plain(properties.value(QLatin1String(name)));
    return value.metaType() == QMetaType::fromType<uint>() ? value.toUInt() : 0;
}

} // namespace

// Metadata wins whatever showsCursor says, because the pointer then comes beside the picture and
// can still be drawn or left out. With embedded and hidden offered, showsCursor decides; with
// embedded alone, the pointer is in the picture even when it was not wanted.
std::uint32_t ScreenCastPortal::cursorModeFor(std::uint32_t offered, bool showsCursor)
{
    if (offered & metadata) return metadata;
    if (showsCursor && (offered & embedded)) return embedded;
    if (offered & hidden) return hidden;
    if (offered & embedded) return embedded;
    return hidden;
}

void ScreenCastPortal::readOffer(OfferDone done)
{
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("GetAll"));
    call.setArguments({screenCastInterface});
    // The shared session bus is enough here, as reading properties creates no session; a run opens
    // its own connection later.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, PortalRequest::callTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [done = std::move(done)](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<QVariantMap> reply = *finished;
        Offer offer;
        if (reply.isError()) {
            offer.error = QStringLiteral("The desktop offers no ScreenCast portal (is xdg-desktop-portal installed?): ") +
                          reply.error().message();
            return done(offer);
        }
        const QVariantMap properties = reply.value();
        offer.version = unsignedProperty(properties, "version");
        offer.sourceTypes = unsignedProperty(properties, "AvailableSourceTypes");
        offer.cursorModes = unsignedProperty(properties, "AvailableCursorModes");
        // Version 0 means the property was missing or of the wrong type, so the offer counts as
        // unreachable although the call itself succeeded.
        offer.reachable = offer.version > 0;
        if (!offer.reachable) offer.error = QStringLiteral("The desktop's ScreenCast portal tells no version");
        done(offer);
    });
}

void ScreenCastPortal::open(const Request& request, Done done)
{
    // The request is captured by value, since the answer comes after open() has returned and the
    // caller's object may be gone.
    readOffer([request, done = std::move(done)](Offer offer) mutable {
        // The run must belong to a shared pointer before begin(), as its steps call
        // shared_from_this().
        auto run = std::make_shared<Run>();
        run->request = request;
        run->done = std::move(done);
        run->offer = offer;
        // This refusal and the next come before begin(), so no session exists yet, but the caller
        // still hears of them through done.
        if (!offer.reachable) return run->fail(offer.error);
        if ((request.sourceTypes & offer.sourceTypes) == 0)
            return run->fail(QStringLiteral("This desktop cannot share %1 with the program").arg(describeSources(request.sourceTypes)));
        run->begin();
    });
}

} // namespace vantle
