/*
 * Answers the ScreenCast portal's D-Bus calls for tests, with a GStreamer test picture as the
 * shared screen. handleMessage routes a call by path and interface; a client goes through
 * CreateSession, SelectSources, Start and OpenPipeWireRemote in that order, and the first three,
 * when accepted, reply with a request path whose Response signal follows later. The sessions,
 * keyed by object path and tied to the caller that made them, carry the selection, the GStreamer
 * process and the started flag from one call to the next. A separate control interface lets a test
 * change the answers and read counters.
 */
#include "tests/support/screen-cast-portal/ScreenCastStandIn.h"

#include "platform/media/PipeWireConnection.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QPoint>
#include <QSize>
#include <QTimer>
#include <QUuid>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vantle::test {

namespace {

const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString screenCast = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");
// Not part of the portal: the tests' own side channel, served by control() and left out of
// introspect().
const QString controlInterface = QStringLiteral("org.vantle.test.ScreenCastStandIn");
const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");

// One entry of Start's streams, a(ua{sv}).
struct StreamEntry {
    // Member order and types are the wire format, u then a{sv}, so both operators below must go
    // through them in this order.
    uint node = 0;
    QVariantMap properties;
};

} // namespace
} // namespace vantle::test

// The macro specialises a Qt template and so must stand at global scope, which is why the
// namespaces close and reopen around it. It has to come before the first QVariant made from a
// StreamEntry.
Q_DECLARE_METATYPE(vantle::test::StreamEntry)

namespace vantle::test {

namespace {

QDBusArgument& operator<<(QDBusArgument& argument, const StreamEntry& entry)
{
    argument.beginStructure();
    argument << entry.node << entry.properties;
    argument.endStructure();
    return argument;
}

// Nothing in this file reads a stream entry back, but qDBusRegisterMetaType needs both directions.
const QDBusArgument& operator>>(const QDBusArgument& argument, StreamEntry& entry)
{
    argument.beginStructure();
    argument >> entry.node >> entry.properties;
    argument.endStructure();
    return argument;
}

// The caller's part of request and session paths: ":1.20" becomes "1_20".
QString senderElement(const QString& sender)
{
    QString element = sender.startsWith(QLatin1Char(':')) ? sender.mid(1) : sender;
    return element.replace(QLatin1Char('.'), QLatin1Char('_'));
}

// D-Bus allows only ASCII letters, digits and underscores in a path element, and no empty one.
// isLetterOrNumber alone would also accept a letter such as é, hence the limit of 128.
bool isPathElement(const QString& token)
{
    if (token.isEmpty()) return false;
    for (const QChar c : token)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_')) return false;
    return true;
}

// Returns a connected socket that the caller must close, or -1. XDG_RUNTIME_DIR is used only when
// PIPEWIRE_RUNTIME_DIR is unset or empty.
int connectToPipeWire()
{
    QString dir = qEnvironmentVariable("PIPEWIRE_RUNTIME_DIR");
    if (dir.isEmpty()) dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QByteArray path = (dir + QStringLiteral("/pipewire-0")).toLocal8Bit();
    // Close-on-exec keeps the socket out of programs started later, such as gst-launch-1.0.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The >= leaves room for the terminating zero, which comes from the zero-initialised address,
    // as memcpy copies only the path's own bytes.
    if (size_t(path.size()) >= sizeof(address.sun_path)) {
        close(fd);
        return -1;
    }
    memcpy(address.sun_path, path.constData(), size_t(path.size()));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

ScreenCastStandIn::ScreenCastStandIn(QDBusConnection connection, Options options)
    : connection_(connection), options_(std::move(options))
{
    // Must happen before startNode() sends its streams: QtDBus cannot marshal them until both the
    // entry and the list type are registered.
    qDBusRegisterMetaType<StreamEntry>();
    qDBusRegisterMetaType<QList<StreamEntry>>();
    callers_.setConnection(connection_);
    callers_.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    // A session ends with its caller's connection.
    connect(&callers_, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString& caller) {
        // closeSession() erases from sessions_, which would break a loop running over it, so the
        // paths are copied first.
        std::vector<QString> owned;
        for (const auto& [path, session] : sessions_)
            if (session.owner == caller) owned.push_back(path);
        for (const QString& path : owned) closeSession(path);
        callers_.removeWatchedService(caller);
    });
}

// Closing each session stops its GStreamer process and tells its owner. closeSession() erases the
// entry, which is what moves the loop on.
ScreenCastStandIn::~ScreenCastStandIn()
{
    while (!sessions_.empty()) closeSession(sessions_.begin()->first);
}

// A session's path is described only while that session is open.
QString ScreenCastStandIn::introspect(const QString& path) const
{
    if (path == portalPath)
        return QStringLiteral("<interface name=\"org.freedesktop.portal.ScreenCast\">"
                              "<method name=\"CreateSession\"><arg type=\"a{sv}\" direction=\"in\"/><arg type=\"o\" direction=\"out\"/></method>"
                              "<method name=\"SelectSources\"><arg type=\"o\" direction=\"in\"/><arg type=\"a{sv}\" direction=\"in\"/><arg type=\"o\" direction=\"out\"/></method>"
                              "<method name=\"Start\"><arg type=\"o\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/><arg type=\"a{sv}\" direction=\"in\"/><arg type=\"o\" direction=\"out\"/></method>"
                              "<method name=\"OpenPipeWireRemote\"><arg type=\"o\" direction=\"in\"/><arg type=\"a{sv}\" direction=\"in\"/><arg type=\"h\" direction=\"out\"/></method>"
                              "<property name=\"AvailableSourceTypes\" type=\"u\" access=\"read\"/>"
                              "<property name=\"AvailableCursorModes\" type=\"u\" access=\"read\"/>"
                              "<property name=\"version\" type=\"u\" access=\"read\"/>"
                              "</interface>");
    if (sessions_.count(path))
        return QStringLiteral("<interface name=\"org.freedesktop.portal.Session\"><method name=\"Close\"/>"
                              "<signal name=\"Closed\"><arg type=\"a{sv}\"/></signal></interface>");
    return {};
}

void ScreenCastStandIn::reply(const QDBusMessage& message, const QVariantList& arguments)
{
    connection_.send(message.createReply(arguments));
}

void ScreenCastStandIn::error(const QDBusMessage& message, const QString& name, const QString& text)
{
    connection_.send(message.createErrorReply(name, text));
}

// The client chooses the last element through handle_token, so it can listen for the Response
// before it calls: caller ":1.20" with token "abc" gets .../request/1_20/abc. A missing or
// unusable token is replaced by "t" and the next counter value, so calling this twice for one
// request can give two different paths.
QString ScreenCastStandIn::requestPath(const QDBusMessage& message, const QVariantMap& options)
{
    const QString token = options.value(QStringLiteral("handle_token")).toString();
    return QStringLiteral("/org/freedesktop/portal/desktop/request/") + senderElement(message.service()) + QLatin1Char('/') +
           (isPathElement(token) ? token : QStringLiteral("t%1").arg(++nodeCounter_));
}

// Callers evaluate this while building the method's reply, so the Response is queued before the
// reply is sent. The order on the bus still holds, because respond() waits for the next turn of
// the event loop.
QString ScreenCastStandIn::request(const QDBusMessage& message, const QVariantMap& options, uint response,
                                   const QVariantMap& results)
{
    const QString path = requestPath(message, options);
    respond(message.service(), path, response, results);
    return path;
}

void ScreenCastStandIn::respond(const QString& caller, const QString& path, uint response, const QVariantMap& results)
{
    // After the method's reply, as a portal answers once its dialog closed.
    QTimer::singleShot(0, this, [this, caller, path, response, results] {
        // A targeted signal goes to the caller alone instead of being broadcast.
        QDBusMessage signal =
            QDBusMessage::createTargetedSignal(caller, path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        signal << response << results;
        connection_.send(signal);
    });
}

// Returning true claims the message, so each such branch has to send a reply or an error itself;
// false leaves the answer to QtDBus.
bool ScreenCastStandIn::handleMessage(const QDBusMessage& message, const QDBusConnection&)
{
    const QString interface = message.interface();
    const QString member = message.member();
    if (message.path() == portalPath && interface == properties) {
        const QVariantMap all{{QStringLiteral("version"), QVariant::fromValue(options_.version)},
                              {QStringLiteral("AvailableSourceTypes"), QVariant::fromValue(options_.sourceTypes)},
                              {QStringLiteral("AvailableCursorModes"), QVariant::fromValue(options_.cursorModes)}};
        const QVariantList arguments = message.arguments();
        if (member == QLatin1String("GetAll")) {
            reply(message, {all});
        } else if (member == QLatin1String("Get") && arguments.size() == 2 && all.contains(arguments[1].toString())) {
            // Get answers with a variant, so the value is wrapped in QDBusVariant; unwrapped, it
            // would go out as a bare value with another signature.
            reply(message, {QVariant::fromValue(QDBusVariant(all.value(arguments[1].toString())))});
        } else {
            // Set ends up here too, as the properties are read-only.
            error(message, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"), QStringLiteral("No such property"));
        }
        return true;
    }
    if (message.path() == portalPath && interface == screenCast) {
        // Watched from its first ScreenCast call on, so that its sessions are closed when it
        // leaves the bus. The check keeps a caller from being added again with every call.
        if (!callers_.watchedServices().contains(message.service())) callers_.addWatchedService(message.service());
        if (member == QLatin1String("CreateSession")) createSession(message);
        else if (member == QLatin1String("SelectSources")) selectSources(message);
        else if (member == QLatin1String("Start")) start(message);
        else if (member == QLatin1String("OpenPipeWireRemote")) openPipeWireRemote(message);
        else error(message, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member);
        return true;
    }
    if (message.path() == portalPath && interface == controlInterface) {
        control(message);
        return true;
    }
    if (interface == sessionInterface && member == QLatin1String("Close")) {
        const auto found = sessions_.find(message.path());
        // A session that does not exist and one that belongs to another caller get the same error.
        if (found == sessions_.end() || found->second.owner != message.service()) {
            error(message, QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), QStringLiteral("Invalid session"));
            return true;
        }
        closeSession(message.path());
        reply(message, {});
        return true;
    }
    return false;
}

void ScreenCastStandIn::createSession(const QDBusMessage& message)
{
    // A nested a{sv} arrives as a QDBusArgument, which qdbus_cast unpacks; a missing argument
    // gives an empty map.
    const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().value(0));
    const QString token = options.value(QStringLiteral("session_handle_token")).toString();
    if (!isPathElement(token)) {
        error(message, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"), QStringLiteral("Invalid session_handle_token"));
        return;
    }
    const QString path = QStringLiteral("/org/freedesktop/portal/desktop/session/") + senderElement(message.service()) +
                         QLatin1Char('/') + token;
    sessions_[path].owner = message.service();
    // The handle goes out as a string or as an object path, switched through control(), so a
    // client can be tested against both.
    const QVariant handle = sessionHandleAsObjectPath_ ? QVariant::fromValue(QDBusObjectPath(path)) : QVariant(path);
    reply(message, {QVariant::fromValue(QDBusObjectPath(request(message, options, 0, {{QStringLiteral("session_handle"), handle}})))});
}

// On failure the error reply has already been sent, so callers just return. The pointer leads into
// sessions_ and holds only until that session is erased.
ScreenCastStandIn::Session* ScreenCastStandIn::ownedSession(const QDBusMessage& message, QString* path)
{
    *path = qvariant_cast<QDBusObjectPath>(message.arguments().value(0)).path();
    const auto found = sessions_.find(*path);
    if (found == sessions_.end() || found->second.owner != message.service()) {
        error(message, QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), QStringLiteral("Invalid session"));
        return nullptr;
    }
    return &found->second;
}

void ScreenCastStandIn::selectSources(const QDBusMessage& message)
{
    QString path;
    Session* session = ownedSession(message, &path);
    if (!session) return;
    const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().value(1));
    // Checked as xdg-desktop-portal checks them: at once, with an error reply.
    const uint types = options.value(QStringLiteral("types"), 1u).toUInt();
    // Refuses a request for no type at all or for one that is not offered: with 1 offered, asking
    // for 3 leaves 3 & ~1 = 2.
    if (types == 0 || (types & ~options_.sourceTypes)) {
        error(message, QStringLiteral("org.freedesktop.portal.Error.InvalidArgument"), QStringLiteral("Unsupported source type"));
        return;
    }
    if (options.contains(QStringLiteral("cursor_mode"))) {
        const uint mode = options.value(QStringLiteral("cursor_mode")).toUInt();
        // Exactly one bit may be set: for 2, 2 & 1 is 0 and passes; for 3, 3 & 2 is 2 and is
        // refused. Without the option both cursor checks are skipped.
        if (mode == 0 || (mode & (mode - 1))) {
            error(message, QStringLiteral("org.freedesktop.portal.Error.InvalidArgument"), QStringLiteral("Invalid cursor mode %1").arg(mode));
            return;
        }
        if (!(mode & options_.cursorModes)) {
            error(message, QStringLiteral("org.freedesktop.portal.Error.InvalidArgument"), QStringLiteral("Unavailable cursor mode %1").arg(mode));
            return;
        }
    }
    if (options.contains(QStringLiteral("restore_token")) &&
        QUuid::fromString(options.value(QStringLiteral("restore_token")).toString()).isNull()) {
        error(message, QStringLiteral("org.freedesktop.portal.Error.InvalidArgument"), QStringLiteral("Restore token is not a valid UUID string"));
        return;
    }
    // Stored only after the checks, so a refused call leaves the earlier selection in place.
    // start() takes the restore token from here, startNode() the types and the persist mode.
    session->selected = options;
    reply(message, {QVariant::fromValue(QDBusObjectPath(request(message, options, 0, {})))});
}

// A token counts only if startNode() issued it and it is still unspent. Then "honour" restores
// without a dialog, "reject" answers with response 2, and any other policy goes on to the dialog
// as if no token had come. The dialog is merely counted; a nonzero startResponse_ ends the call
// there, without a node. A restored session never looks at startResponse_.
void ScreenCastStandIn::start(const QDBusMessage& message)
{
    QString path;
    Session* session = ownedSession(message, &path);
    if (!session) return;
    // Argument 1, a string, is passed over unread.
    const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().value(2));
    const QString token = session->selected.value(QStringLiteral("restore_token")).toString();
    const bool known = !token.isEmpty() && tokens_.count(token);
    // One use each: the token given is spent, restored or not.
    if (known && tokenPolicy_ != QLatin1String("honour")) tokens_.erase(token);
    if (known && tokenPolicy_ == QLatin1String("reject")) {
        tokens_.erase(token);
        reply(message, {QVariant::fromValue(QDBusObjectPath(request(message, options, 2, {})))});
        return;
    }
    const bool restored = known && tokenPolicy_ == QLatin1String("honour");
    if (restored) {
        tokens_.erase(token);
        ++restores_;
    } else {
        ++dialogs_;
        if (startResponse_ != 0) {
            reply(message, {QVariant::fromValue(QDBusObjectPath(request(message, options, startResponse_, {})))});
            return;
        }
    }
    // The path is fixed once and used for both the reply and the later Response, since a second
    // requestPath() call could count up to another one. The reply goes out now, while the Response
    // waits until the node exists.
    const QString answerPath = requestPath(message, options);
    reply(message, {QVariant::fromValue(QDBusObjectPath(answerPath))});
    startNode(message, path, answerPath);
}

// Starts the picture and returns without waiting; a timer then looks for its node in PipeWire and
// sends the Response. The session must already exist, which start() has checked.
void ScreenCastStandIn::startNode(const QDBusMessage& message, const QString& sessionPath, const QString& requestPath)
{
    Session& session = sessions_[sessionPath];
    session.nodeName = QStringLiteral("vantle-test-screen-cast-%1-%2").arg(getpid()).arg(++nodeCounter_);
    const QString caps = QStringLiteral("video/x-raw,format=BGRx,width=%1,height=%2,framerate=30/1")
                             .arg(options_.width)
                             .arg(options_.height);
    session.source = std::make_unique<QProcess>();
    // GStreamer's errors show up in the test's own output, while its standard output is dropped.
    session.source->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    session.source->setStandardOutputFile(QProcess::nullDevice());
    session.source->start(QStringLiteral("gst-launch-1.0"),
                          {QStringLiteral("-q"), QStringLiteral("videotestsrc"), QStringLiteral("pattern=solid-color"),
                           QStringLiteral("foreground-color=") + options_.colour, QStringLiteral("is-live=true"),
                           QStringLiteral("!"), caps, QStringLiteral("!"), QStringLiteral("pipewiresink"), QStringLiteral("mode=provide"),
                           QStringLiteral("stream-properties=props,media.class=Video/Source,node.name=") + session.nodeName});
    const QString caller = message.service();
    // Copied, because the session may be closed and its entry erased before the timer fires.
    const QVariantMap selected = session.selected;
    auto pipeWire = std::make_shared<PipeWireConnection>();
    pipeWire->open("stand-in portal");
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    auto* poll = new QTimer(this);
    poll->setInterval(50);
    // The captured shared pointers keep the connection and the clock alive until the timer is
    // deleted. The session is looked up afresh on each tick; if it was closed meanwhile, polling
    // ends without a Response.
    connect(poll, &QTimer::timeout, this, [=, this] {
        const auto found = sessions_.find(sessionPath);
        if (found == sessions_.end()) {
            poll->deleteLater();
            return;
        }
        std::optional<std::uint32_t> node;
        for (const PipeWireConnection::Node& listed : pipeWire->nodes())
            if (listed.name == found->second.nodeName) node = listed.id;
        // Looks every 50 ms for 30 seconds, some 600 times at most, before giving up with response
        // 2.
        if (!node && since->elapsed() < 30000) return;
        poll->deleteLater();
        if (!node) {
            qWarning("stand-in portal: the screen's node did not appear");
            respond(caller, requestPath, 2, {});
            return;
        }
        found->second.started = true;
        // The source type is reduced to a single value: types 3 has the bit 2 set and reports 2,
        // while types 1, or none given, reports 1.
        const QList<StreamEntry> streams{
            {*node,
             {{QStringLiteral("source_type"), QVariant::fromValue(selected.value(QStringLiteral("types"), 1u).toUInt() & 2u ? 2u : 1u)},
              {QStringLiteral("position"), QVariant::fromValue(QPoint(0, 0))},
              {QStringLiteral("size"), QVariant::fromValue(QSize(options_.width, options_.height))},
              {QStringLiteral("id"), QStringLiteral("0")}}}};
        QVariantMap results{{QStringLiteral("streams"), QVariant::fromValue(streams)}};
        // A token is issued only from version 4 on and only when the client asked to persist. Kept
        // in tokens_, it is recognised by a later start(); a restored session that asks again gets
        // a fresh one in place of the spent one.
        if (options_.version >= 4 && selected.value(QStringLiteral("persist_mode")).toUInt() != 0) {
            const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
            tokens_.insert(token);
            results.insert(QStringLiteral("restore_token"), token);
        }
        respond(caller, requestPath, 0, results);
    });
    poll->start();
}

void ScreenCastStandIn::openPipeWireRemote(const QDBusMessage& message)
{
    QString path;
    Session* session = ownedSession(message, &path);
    if (!session) return;
    // Set only once the node has appeared, so a client that does not wait for Start's Response
    // gets this error.
    if (!session->started) {
        error(message, QStringLiteral("org.freedesktop.portal.Error.Failed"), QStringLiteral("Session not started"));
        return;
    }
    const int fd = connectToPipeWire();
    if (fd < 0) {
        error(message, QStringLiteral("org.freedesktop.portal.Error.Failed"), QStringLiteral("Cannot reach PipeWire"));
        return;
    }
    // QDBusUnixFileDescriptor holds its own duplicate, so the original has to be closed here, or
    // each call would leak a descriptor.
    reply(message, {QVariant::fromValue(QDBusUnixFileDescriptor(fd))});
    close(fd);
}

// An unknown path is ignored. The call blocks while the GStreamer process ends: up to 3 seconds
// after terminate and another 3 after kill. Closed is sent even when the client itself asked for
// the close, and then goes out ahead of the reply.
void ScreenCastStandIn::closeSession(const QString& path)
{
    const auto found = sessions_.find(path);
    if (found == sessions_.end()) return;
    if (QProcess* source = found->second.source.get()) {
        source->terminate();
        if (!source->waitForFinished(3000)) {
            source->kill();
            source->waitForFinished(3000);
        }
    }
    QDBusMessage closed = QDBusMessage::createTargetedSignal(found->second.owner, path, sessionInterface, QStringLiteral("Closed"));
    closed << QVariantMap();
    connection_.send(closed);
    // The entry goes last: `found` is used up to here, and `path` can be a reference to the
    // entry's own key, as when the destructor calls, so neither may be read afterwards.
    sessions_.erase(found);
}

// The setters fall through to the empty reply at the end, while the queries return with a reply of
// their own; a query without that return would be answered twice. A new setting applies to the
// calls that follow it.
void ScreenCastStandIn::control(const QDBusMessage& message)
{
    const QString member = message.member();
    const QVariant first = message.arguments().value(0);
    if (member == QLatin1String("SetStartResponse")) startResponse_ = first.toUInt();
    else if (member == QLatin1String("SetTokenPolicy")) tokenPolicy_ = first.toString();
    else if (member == QLatin1String("SetSessionHandleAsObjectPath")) sessionHandleAsObjectPath_ = first.toBool();
    else if (member == QLatin1String("Dialogs")) return reply(message, {QVariant::fromValue(dialogs_)});
    else if (member == QLatin1String("Restores")) return reply(message, {QVariant::fromValue(restores_)});
    else if (member == QLatin1String("Sessions")) return reply(message, {QVariant::fromValue(uint(sessions_.size()))});
    else if (member == QLatin1String("LastSelection")) {
        QVariantMap last;
        // Keeps the selection of the session that comes last in iteration order; with no session
        // open the answer is an empty map.
        for (const auto& [path, session] : sessions_) last = session.selected;
        return reply(message, {last});
    } else return error(message, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member);
    reply(message, {});
}

} // namespace vantle::test
