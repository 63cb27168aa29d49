/*
 * Plays the server side of a remote desktop portal over D-Bus, for a client under test. start
 * brings up the bus, registers one virtual object and takes the portal's name; from then on Qt
 * hands incoming calls to handleMessage, which sorts them by path and interface down to one
 * handler per kind of call. The handlers share sessions_, keyed by object path, and log to calls_
 * and keyEvents_ for the test to read. A session must be created, may have its devices selected
 * once, and must be started before a Notify call succeeds. Requests are finished through answer
 * and refusals go out through error.
 */
#include "tests/support/FakeRemoteDesktopPortal.h"

#include "tests/support/TestSupport.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QUuid>

#include <utility>

namespace vantle::test {

namespace {

// Besides being the object the client calls, portalPath is the prefix under which createSession
// and answer build session and request paths, and by which handleMessage recognises them.
const QString portalName = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString remoteDesktop = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");
const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
// Error names the client gets to see: accessDenied for calls that a session's state or owner
// forbids, invalidArgs for bad values or signatures, unknownMethod for a member or interface that
// is not served.
const QString accessDenied = QStringLiteral("org.freedesktop.DBus.Error.AccessDenied");
const QString invalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
const QString unknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");

// Bit flags, so a set of devices is their sum: keyboard and pointer together are 3, and all of
// them 7. Selections, grants and the check in notify are all done with these bits.
constexpr uint keyboard = 1, pointer = 2, touchscreen = 4;
constexpr uint availableDevices = keyboard | pointer | touchscreen;

// The Notify methods of version 1: their signatures and the device each needs.
struct NotifyMethod {
    const char* name;
    const char* signature;
    // A single bit, tested against the devices granted to the session.
    uint device;
};
// Each signature begins with the session handle and the options, oa{sv}, so the method's own
// values start at argument 2. The signatures have to agree with the argument lists in
// remoteDesktopXml, since callers may build their calls from the introspection while
// handleRemoteDesktop checks against this table.
constexpr NotifyMethod notifyMethods[] = {
    {"NotifyPointerMotion", "oa{sv}dd", pointer},
    {"NotifyPointerMotionAbsolute", "oa{sv}udd", pointer},
    {"NotifyPointerButton", "oa{sv}iu", pointer},
    {"NotifyPointerAxis", "oa{sv}dd", pointer},
    {"NotifyPointerAxisDiscrete", "oa{sv}ui", pointer},
    {"NotifyKeyboardKeycode", "oa{sv}iu", keyboard},
    {"NotifyKeyboardKeysym", "oa{sv}iu", keyboard},
    {"NotifyTouchDown", "oa{sv}uudd", touchscreen},
    {"NotifyTouchMotion", "oa{sv}uudd", touchscreen},
    {"NotifyTouchUp", "oa{sv}u", touchscreen},
};

// Handed out by introspect as it stands. It is only a description: a method added here is still
// refused as unknown until handleRemoteDesktop or notifyMethods knows it.
const char* const remoteDesktopXml = R"(<interface name="org.freedesktop.portal.RemoteDesktop">
  <method name="CreateSession"><arg type="a{sv}" name="options" direction="in"/><arg type="o" name="handle" direction="out"/></method>
  <method name="SelectDevices"><arg type="o" name="session_handle" direction="in"/><arg type="a{sv}" name="options" direction="in"/><arg type="o" name="handle" direction="out"/></method>
  <method name="Start"><arg type="o" name="session_handle" direction="in"/><arg type="s" name="parent_window" direction="in"/><arg type="a{sv}" name="options" direction="in"/><arg type="o" name="handle" direction="out"/></method>
  <method name="NotifyPointerMotion"><arg type="o" name="session_handle" direction="in"/><arg type="a{sv}" name="options" direction="in"/><arg type="d" name="dx" direction="in"/><arg type="d" name="dy" direction="in"/></method>
  <method name="NotifyPointerMotionAbsolute"><arg type="o" name="session_handle" direction="in"/><arg type="a{sv}" name="options" direction="in"/><arg type="u" name="stream" direction="in"/><arg type="d" name="x" direction="in"/><arg type="d" name="y" direction="in"/></method>
  <method name="NotifyPointerButton"><arg type="o" name="session_handle" direction="in"/><arg type="a{sv}" name="options" direction="in"/><arg type="i" name="button" direction="in"/><arg type="u" name="state" direction="in"/></method>
  <method name="NotifyPointerAxis"><arg type="o" name="session_handle" direction="in"/><arg type="a{sv}" name="options" direction="in"/><arg type="d" name="dx" direction="in"/><arg type="d" name="dy" direction="in"/></method>
  <method name="NotifyPointerAxisDiscrete"><arg type="o" name="session_handle" direction="in"/><arg type="a{sv}" name="options" direction="in"/><arg type="u" name="axis" direction="in"/><arg type="i" name="steps" direction="in"/></method>
  <method name="NotifyKeyboardKeycode"><arg type="o" name="session_handle" direction="in"/><arg type="a{sv}" name="options" direction="in"/><arg type="i" name="keycode" direction="in"/><arg type="u" name="state" direction="in"/></method>
  <method name="NotifyKeyboardKeysym"><arg type="o" name="session_handle" direction="in"/><arg type="a{sv}" name="options" direction="in"/><arg type="i" name="keysym" direction="in"/><arg type="u" name="state" direction="in"/></method>
  <method name="NotifyTouchDown"><arg type="o" name="session_handle" direction="in"/><arg type="a{sv}" name="options" direction="in"/><arg type="u" name="stream" direction="in"/><arg type="u" name="slot" direction="in"/><arg type="d" name="x" direction="in"/><arg type="d" name="y" direction="in"/></method>
  <method name="NotifyTouchMotion"><arg type="o" name="session_handle" direction="in"/><arg type="a{sv}" name="options" direction="in"/><arg type="u" name="stream" direction="in"/><arg type="u" name="slot" direction="in"/><arg type="d" name="x" direction="in"/><arg type="d" name="y" direction="in"/></method>
  <method name="NotifyTouchUp"><arg type="o" name="session_handle" direction="in"/><arg type="a{sv}" name="options" direction="in"/><arg type="u" name="slot" direction="in"/></method>
  <property name="AvailableDeviceTypes" type="u" access="read"/>
  <property name="version" type="u" access="read"/>
</interface>
)";

const char* const requestXml = R"(<interface name="org.freedesktop.portal.Request">
  <method name="Close"/>
  <signal name="Response"><arg type="u" name="response"/><arg type="a{sv}" name="results"/></signal>
</interface>
)";

const char* const sessionXml = R"(<interface name="org.freedesktop.portal.Session">
  <method name="Close"/>
  <signal name="Closed"><arg type="a{sv}" name="details"/></signal>
  <property name="version" type="u" access="read"/>
</interface>
)";

// A token as the portal takes it into an object path: letters, digits and underscores.
bool validToken(const QString& token)
{
    // An empty token would leave the object path ending in a slash, which D-Bus does not allow.
    if (token.isEmpty()) return false;
    // isLetterOrNumber accepts letters of any script, so the limit of 128 is what restricts it to
    // ASCII: "app_1" passes, while "app-1" and "é1" do not.
    for (const QChar c : token)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_') return false;
    return true;
}

} // namespace

// connectToBus gives back an existing connection when the name is already in use, so the random
// part keeps two portals in one process from sharing one.
FakeRemoteDesktopPortal::FakeRemoteDesktopPortal(Answer answer)
    : answer_(answer),
      connectionName_(QStringLiteral("fake-portal-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

FakeRemoteDesktopPortal::~FakeRemoteDesktopPortal()
{
    // There is a connection only if start got past the bus. The object is unregistered first so
    // that no further message reaches it while it is being destroyed, and with UnregisterTree
    // because it was registered for the paths below as well.
    if (connection_) {
        connection_->unregisterObject(portalPath, QDBusConnection::UnregisterTree);
        connection_.reset();
        QDBusConnection::disconnectFromBus(connectionName_);
    }
}

Readiness FakeRemoteDesktopPortal::start()
{
    // A bus of the test's own, with no services to activate: only this portal answers.
    if (Readiness bus = bus_.start(); !bus.ready()) return bus;

    // connectToBus returns an object even when it fails, so the failure shows only in isConnected.
    connection_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(bus_.address(), connectionName_));
    if (!connection_->isConnected())
        return {{}, QStringLiteral("cannot connect to the portal's bus: ") + connection_->lastError().message()};
    // SubPath brings calls for every path below portalPath here too, so requests and sessions need
    // no registration of their own. This comes before the name is taken, so a client that waits
    // for the name finds the object already served.
    if (!connection_->registerVirtualObject(portalPath, this, QDBusConnection::SubPath))
        return {{}, QStringLiteral("cannot serve ") + portalPath};
    if (!connection_->registerService(portalName)) return {{}, QStringLiteral("cannot own ") + portalName};
    owners_ = new QDBusServiceWatcher(QString(), *connection_, QDBusServiceWatcher::WatchForUnregistration, this);
    // A connection's unique name is unregistered when the connection ends. One connection may own
    // several sessions, so the loop goes through all of them, passing over those already closed to
    // keep closed_ from counting them twice.
    connect(owners_, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString& owner) {
        for (Session& session : sessions_)
            if (session.owner == owner && !session.closed) closeSession(session);
    });
    return {};
}

QString FakeRemoteDesktopPortal::introspect(const QString& path) const
{
    // With `absent` the portal's object still exists and owns its name, but describes no
    // interface.
    if (path == portalPath) return answer_ == Answer::absent ? QString() : QString::fromLatin1(remoteDesktopXml);
    if (path.startsWith(portalPath + QStringLiteral("/request/"))) return QString::fromLatin1(requestXml);
    // Closed sessions stay in the map, so their paths are still described.
    if (sessions_.contains(path)) return QString::fromLatin1(sessionXml);
    return {};
}

// Returning false means the message was not handled here, and Qt then deals with it. For
// Introspect on the portal's own path that is wanted, because Qt builds the answer from
// introspect.
bool FakeRemoteDesktopPortal::handleMessage(const QDBusMessage& message, const QDBusConnection&)
{
    if (message.type() != QDBusMessage::MethodCallMessage) return false;
    if (message.path() == portalPath) {
        if (message.interface() == properties) handleProperties(message);
        else if (message.interface() == remoteDesktop && answer_ != Answer::absent) handleRemoteDesktop(message);
        else if (message.interface() == QLatin1String("org.freedesktop.DBus.Introspectable")) return false;
        else error(message, unknownMethod, QStringLiteral("No such interface “%1” on object at path %2").arg(message.interface(), portalPath));
        return true;
    }
    if (const auto found = sessions_.find(message.path()); found != sessions_.end()) {
        // Only the owner may close a session; the same call from another connection falls through
        // to the end and counts as not handled.
        if (message.interface() == sessionInterface && message.member() == QLatin1String("Close") &&
            message.service() == found->owner) {
            calls_ << QStringLiteral("Session.Close");
            // Closing again gets a normal reply and another entry in calls_, but closed_ goes up
            // only the first time.
            if (!found->closed) closeSession(*found);
            connection_->send(message.createReply());
            return true;
        }
    }
    if (message.path().startsWith(portalPath + QStringLiteral("/request/")) && message.interface() == requestInterface &&
        message.member() == QLatin1String("Close")) {
        // The Response follows the handle at once, so there is no pending work to cancel and any
        // request path is simply acknowledged.
        connection_->send(message.createReply());
        return true;
    }
    return false;
}

void FakeRemoteDesktopPortal::handleProperties(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    const QString interface = arguments.value(0).toString();
    if (interface != remoteDesktop || answer_ == Answer::absent)
        return error(message, invalidArgs, QStringLiteral("No such interface “%1”").arg(interface));
    // Both values are unsigned, as the introspection declares them with type u.
    const QVariantMap values{{QStringLiteral("AvailableDeviceTypes"), availableDevices}, {QStringLiteral("version"), 1u}};
    if (message.member() == QLatin1String("GetAll") && message.signature() == QLatin1String("s")) {
        connection_->send(message.createReply(QVariant(values)));
    } else if (message.member() == QLatin1String("Get") && message.signature() == QLatin1String("ss")) {
        const QString name = arguments.value(1).toString();
        if (!values.contains(name)) return error(message, invalidArgs, QStringLiteral("No such property “%1”").arg(name));
        // Get must return a variant, so the value is wrapped in QDBusVariant; without that the
        // reply would carry a bare u.
        connection_->send(message.createReply(QVariant::fromValue(QDBusVariant(values.value(name)))));
    } else if (message.member() == QLatin1String("Set")) {
        error(message, invalidArgs, QStringLiteral("Property is read-only"));
    } else {
        error(message, unknownMethod, QStringLiteral("No such method “%1”").arg(message.member()));
    }
}

void FakeRemoteDesktopPortal::handleRemoteDesktop(const QDBusMessage& message)
{
    const QString member = message.member();
    const QString signature = message.signature();
    const QVariantList arguments = message.arguments();
    // A dictionary arrives as a QDBusArgument still to be unpacked, which qdbus_cast does. The
    // index differs by method: the options come first in CreateSession, second in SelectDevices
    // and third in Start, after the parent window.
    const auto optionsAt = [&](int index) { return qdbus_cast<QVariantMap>(arguments.value(index)); };
    if (member == QLatin1String("CreateSession") && signature == QLatin1String("a{sv}"))
        return createSession(message, optionsAt(0));
    if (member == QLatin1String("SelectDevices") && signature == QLatin1String("oa{sv}")) {
        // ownSession has already sent the error when it gives null, so nothing more may be sent.
        // Such a call is also missing from calls_, because the handlers do the recording.
        if (Session* session = ownSession(message)) selectDevices(message, *session, optionsAt(1));
        return;
    }
    if (member == QLatin1String("Start") && signature == QLatin1String("osa{sv}")) {
        if (Session* session = ownSession(message)) startSession(message, *session, optionsAt(2));
        return;
    }
    for (const NotifyMethod& method : notifyMethods) {
        if (member != QLatin1String(method.name)) continue;
        // A Notify method with the wrong signature gets invalidArgs, whereas the three methods
        // above match on name and signature together and otherwise end as unknown.
        if (signature != QLatin1String(method.signature))
            return error(message, invalidArgs, QStringLiteral("Type of message, “(%1)”, does not match expected type “(%2)”")
                                                   .arg(signature, QLatin1String(method.signature)));
        if (Session* session = ownSession(message)) notify(message, *session, method.device);
        return;
    }
    error(message, unknownMethod, QStringLiteral("No such method “%1”").arg(member));
}

void FakeRemoteDesktopPortal::createSession(const QDBusMessage& message, const QVariantMap& options)
{
    calls_ << QStringLiteral("CreateSession");
    const QString token = options.value(QStringLiteral("session_handle_token")).toString();
    if (!validToken(token)) return error(message, invalidArgs, QStringLiteral("Invalid token"));
    // For sender ":1.42" and token "app1" the path ends in /session/1_42/app1. The sender's part
    // keeps equal tokens of different connections apart.
    const QString path = portalPath + QStringLiteral("/session/") + senderElement(message.service()) + QLatin1Char('/') + token;
    // Closed sessions count too, so a connection cannot use a session token a second time.
    if (sessions_.contains(path)) return error(message, accessDenied, QStringLiteral("Session exists"));
    Session session;
    session.owner = message.service();
    sessions_.insert(path, session);
    // Lets the watcher set up in start close the session when its owner's connection goes.
    owners_->addWatchedService(session.owner);
    // Portal 1.16 hands the session's path over as a string.
    answer(message, options, 0, {{QStringLiteral("session_handle"), path}});
}

void FakeRemoteDesktopPortal::selectDevices(const QDBusMessage& message, Session& session, const QVariantMap& options)
{
    const QVariant types = options.value(QStringLiteral("types"), availableDevices);
    // Recorded before the checks, so refused calls are listed as well. Without a "types" option
    // the entry reads types=7.
    calls_ << QStringLiteral("SelectDevices types=%1").arg(types.toUInt());
    if (session.started || session.devicesChosen) return error(message, accessDenied, QStringLiteral("Invalid state"));
    // The type has to be exactly uint, so a signed 1 is refused. The mask leaves only unknown
    // bits: 3 gives 0 and is accepted, 8 stays 8 and is refused.
    if (types.metaType() != QMetaType::fromType<uint>() || (types.toUInt() & ~availableDevices))
        return error(message, invalidArgs, QStringLiteral("Unsupported device type: %1").arg(types.toString()));
    session.selected = types.toUInt();
    session.devicesChosen = true;
    answer(message, options, 0, {});
}

void FakeRemoteDesktopPortal::startSession(const QDBusMessage& message, Session& session, const QVariantMap& options)
{
    calls_ << QStringLiteral("Start");
    if (session.started) return error(message, accessDenied, QStringLiteral("Invalid state"));
    // A client that skipped SelectDevices asks for everything, 7; one that selected 1 asks for the
    // keyboard alone.
    const uint asked = session.devicesChosen ? session.selected : availableDevices;
    switch (answer_) {
    case Answer::refuse:
        answer(message, options, 1, {});
        // A refused session is closed and never marked started, so it adds to closed_ and not to
        // started_, and later calls on it fail in ownSession.
        closeSession(session);
        return;
    // The selection is ignored here: a client that asked for the keyboard, 1, is given 2, and its
    // keyboard calls are then refused in notify.
    case Answer::grantPointerOnly: session.devices = pointer; break;
    case Answer::grant:
    case Answer::absent: session.devices = asked; break;
    }
    session.started = true;
    ++started_;
    answer(message, options, 0, {{QStringLiteral("devices"), session.devices}});
}

void FakeRemoteDesktopPortal::notify(const QDBusMessage& message, Session& session, uint device)
{
    // Recorded before the permission check, so calls_ also holds refused events, while keyEvents_
    // holds only those let through.
    calls_ << message.member();
    // With devices at 1, NotifyPointerMotion needs 2, and 1 & 2 is 0, so it is refused.
    if (!session.started || !(session.devices & device)) {
        const QString kind = device == keyboard ? QStringLiteral("NotifyKeyboard")
                             : device == pointer ? QStringLiteral("NotifyPointer") : QStringLiteral("NotifyTouch");
        return error(message, accessDenied, QStringLiteral("Session is not allowed to call %1 methods").arg(kind));
    }
    if (message.member() == QLatin1String("NotifyKeyboardKeycode")) {
        const QVariantList arguments = message.arguments();
        // Arguments 0 and 1 are the session and the options. The signature was checked before this
        // call, so 2 is an int and 3 an unsigned. Keysym events are not kept here, only listed in
        // calls_.
        keyEvents_.push_back({arguments.value(2).toInt(), arguments.value(3).toUInt()});
    }
    connection_->send(message.createReply());
}

FakeRemoteDesktopPortal::Session* FakeRemoteDesktopPortal::ownSession(const QDBusMessage& message)
{
    const QString path = qdbus_cast<QDBusObjectPath>(message.arguments().value(0)).path();
    const auto found = sessions_.find(path);
    // A missing, closed or foreign session gets the same error.
    if (found == sessions_.end() || found->closed || found->owner != message.service()) {
        error(message, accessDenied, QStringLiteral("Invalid session"));
        return nullptr;
    }
    // Points into sessions_, whose entries are never removed.
    return &*found;
}

void FakeRemoteDesktopPortal::answer(const QDBusMessage& message, const QVariantMap& options, uint response,
                                     const QVariantMap& results)
{
    QString token = options.value(QStringLiteral("handle_token")).toString();
    // Every handler that ends here has added to calls_ first, so the fallback token differs from
    // one request to the next: t1 for a first call, t2 for the second.
    if (token.isEmpty()) token = QStringLiteral("t") + QString::number(calls_.size());
    if (!validToken(token)) return error(message, invalidArgs, QStringLiteral("Invalid token"));
    const QString handle = portalPath + QStringLiteral("/request/") + senderElement(message.service()) + QLatin1Char('/') + token;
    // Sent as an object path, not a string, to match the type o of the handle.
    connection_->send(message.createReply(QVariant::fromValue(QDBusObjectPath(handle))));
    QDBusMessage signal = QDBusMessage::createTargetedSignal(message.service(), handle, requestInterface,
                                                             QStringLiteral("Response"));
    signal << response << QVariant(results);
    connection_->send(signal);
}

void FakeRemoteDesktopPortal::closeSession(Session& session)
{
    // Only marks the entry and counts it. Callers check `closed` beforehand where a session may
    // already be closed.
    session.closed = true;
    ++closed_;
}

void FakeRemoteDesktopPortal::error(const QDBusMessage& message, const QString& name, const QString& text)
{
    connection_->send(message.createErrorReply(name, text));
}

QString FakeRemoteDesktopPortal::senderElement(const QString& sender)
{
    // Turns a unique name into a valid path element by dropping the leading colon and replacing
    // the dots: ":1.42" becomes "1_42".
    QString element = sender.mid(1);
    element.replace(QLatin1Char('.'), QLatin1Char('_'));
    return element;
}

} // namespace vantle::test
