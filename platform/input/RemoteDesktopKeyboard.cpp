/*
 * Types keys through the desktop portal over D-Bus, without blocking: each step continues in the
 * callback of the one before. The constructor asks whether the portal offers the interface, which
 * leads to idle or a final state. prepare() or the first press() then runs CreateSession,
 * SelectDevices and Start in turn, and keys pressed meanwhile wait in queued_ until sessionRuns()
 * sends them. A session closed by the desktop leads back to idle, while a final state drops the
 * queue and makes press() refuse further keys.
 */
#include "platform/input/RemoteDesktopKeyboard.h"

#include "platform/capture/PortalRequest.h"
#include "platform/capture/ScreenCastResults.h"
#include "platform/input/EvdevKeyMap.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QUuid>

namespace vantle {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString remoteDesktopInterface = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// The keyboard's bit in the portal's device masks: tested in AvailableDeviceTypes, asked for in
// SelectDevices and tested again in the answer to Start.
constexpr uint keyboardDevice = 1;
constexpr uint pressed = 1;
constexpr uint released = 0;

// No way leads out of these states to a session: press() and late portal answers both stop at
// them.
bool isFinal(RemoteDesktopKeyboard::State state)
{
    using State = RemoteDesktopKeyboard::State;
    return state == State::absent || state == State::refused || state == State::noKeyboard || state == State::failed;
}

} // namespace

// Qt shares bus connections by name, so a fresh UUID gives each object one of its own, and closing
// it in the destructor ends only this object's session. bus_ is opened with connectionName_, so
// the name must be declared before it in the class.
RemoteDesktopKeyboard::RemoteDesktopKeyboard(const QString& busAddress, QObject* parent)
    : QObject(parent),
      connectionName_(QStringLiteral("vantle-remote-desktop-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      bus_(busAddress.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_)
                                : QDBusConnection::connectToBus(busAddress, connectionName_))
{
    if (!bus_.isConnected()) {
        // Nothing can be connected to stateChanged() during construction, so a caller learns of
        // this failure by asking usable().
        setState(State::failed, QStringLiteral("no session bus: ") + bus_.lastError().message());
        return;
    }
    lookUpInterface();
}

RemoteDesktopKeyboard::~RemoteDesktopKeyboard()
{
    // The portal closes the session when its connection goes.
    QDBusConnection::disconnectFromBus(connectionName_);
}

bool RemoteDesktopKeyboard::usable() const { return !isFinal(state_); }

void RemoteDesktopKeyboard::lookUpInterface()
{
    QDBusMessage message = QDBusMessage::createMethodCall(portalService, portalPath,
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("GetAll"));
    message << remoteDesktopInterface;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QVariantMap> reply = *call;
        // No portal at all, or one without the interface (wlroots): nothing to type with.
        if (reply.isError()) return setState(State::absent, reply.error().message());
        // Only a readable mask without the keyboard bit rules the keyboard out. If the property is
        // missing or of another type, the answer to Start decides later.
        const QVariant types = reply.value().value(QStringLiteral("AvailableDeviceTypes"));
        if (types.metaType() == QMetaType::fromType<uint>() && !(types.toUInt() & keyboardDevice))
            return setState(State::noKeyboard);
        setState(State::idle);
        if (startWhenChecked_) startSession();
    });
}

// Does nothing while a session is starting or ready, so it may be called repeatedly. During the
// interface check it only leaves a note, which the reply acts on.
void RemoteDesktopKeyboard::prepare()
{
    if (state_ == State::idle) startSession();
    else if (state_ == State::checking) startWhenChecked_ = true;
}

// True means that the key was sent or queued, not that it was typed: a later failure shows only as
// a change of state.
bool RemoteDesktopKeyboard::press(std::uint32_t keysym, unsigned modifiers)
{
    const auto key = EvdevKeyMap::keycode(keysym);
    if (!key || !usable()) return false;
    const std::vector<int> held = EvdevKeyMap::modifierKeycodes(modifiers);
    std::vector<KeyEvent> events;
    // Control with 'c' becomes four events: Control down, C down, C up, Control up. Modifiers go
    // up in the reverse of the order they went down.
    for (const int code : held) events.push_back({code, pressed});
    events.push_back({*key, pressed});
    events.push_back({*key, released});
    for (auto code = held.rbegin(); code != held.rend(); ++code) events.push_back({*code, released});

    if (state_ == State::ready) {
        send(events);
        return true;
    }
    // Queued before prepare(), so that a start which fails at once clears these events as well.
    queued_.insert(queued_.end(), events.begin(), events.end());
    prepare();
    return true;
}

void RemoteDesktopKeyboard::startSession()
{
    // Cleared here so that one noted wish starts one session, even if a slot on stateChanged() has
    // already called prepare() when the check ends.
    startWhenChecked_ = false;
    setState(State::starting);
    // session_handle_token names the session; request() adds a separate handle_token that names
    // the request itself.
    request(QStringLiteral("CreateSession"), {}, {{QStringLiteral("session_handle_token"), PortalRequest::newToken()}},
            [this](const QVariantMap& created) {
                sessionPath_ = ScreenCastResults::sessionHandle(created).value_or(QString());
                if (sessionPath_.isEmpty())
                    return setState(State::failed, QStringLiteral("CreateSession answered without a session handle"));
                // Subscribed before Start, so that an end of the session is heard from the moment
                // it runs.
                bus_.connect(portalService, sessionPath_, sessionInterface, QStringLiteral("Closed"), this,
                             SLOT(onSessionClosed(QVariantMap, QDBusMessage)));
                const QVariant session = QVariant::fromValue(QDBusObjectPath(sessionPath_));
                request(QStringLiteral("SelectDevices"), {session}, {{QStringLiteral("types"), keyboardDevice}},
                        [this, session](const QVariantMap&) {
                            request(QStringLiteral("Start"), {session, QString()}, {}, [this](const QVariantMap& started) {
                                const QVariant devices = started.value(QStringLiteral("devices"));
                                // An answer without a usable device mask counts as 0, which
                                // sessionRuns() treats as no keyboard granted.
                                sessionRuns(devices.metaType() == QMetaType::fromType<uint>() ? devices.toUInt() : 0);
                            });
                        });
            });
}

// Calls one portal method and runs `then` with the results only when the portal reports success.
// The token goes both into the options and to PortalRequest::send, so that the answer can be
// matched to this call.
void RemoteDesktopKeyboard::request(const QString& method, QVariantList arguments, QVariantMap options, Then then)
{
    const QString token = PortalRequest::newToken();
    options.insert(QStringLiteral("handle_token"), token);
    QDBusMessage message = QDBusMessage::createMethodCall(portalService, portalPath, remoteDesktopInterface, method);
    arguments << options;
    message.setArguments(arguments);
    const QPointer<RemoteDesktopKeyboard> self(this);
    PortalRequest::send(
        bus_, token, message,
        [self, then = std::move(then)](uint response, const QVariantMap& results) {
            // The object may be destroyed while the portal's dialog is open. The `then` callbacks
            // hold a bare `this`, so this test has to come before they run.
            if (!self || isFinal(self->state_)) return;
            // The portal answers 0 for success, 1 when the user cancelled and another number when
            // the request ended in some other way.
            switch (response) {
            case 0: then(results); break;
            case 1: self->setState(State::refused); break;
            default:
                self->setState(State::failed, QStringLiteral("the portal ended the request with response %1").arg(response));
                break;
            }
        },
        [self, method](const QString& error) {
            if (self) self->setState(State::failed, method + QStringLiteral(": ") + error);
        });
}

// `devices` is the mask of what was granted: 3 contains the keyboard bit and leads to ready, 2
// does not and closes the session.
void RemoteDesktopKeyboard::sessionRuns(uint devices)
{
    if (!(devices & keyboardDevice)) {
        // Of no use without the keyboard: the session goes.
        bus_.asyncCall(QDBusMessage::createMethodCall(portalService, sessionPath_, sessionInterface, QStringLiteral("Close")));
        sessionPath_.clear();
        return setState(State::noKeyboard);
    }
    setState(State::ready);
    std::vector<KeyEvent> events;
    // Swapping empties queued_, so a later session does not type these keys again.
    events.swap(queued_);
    send(events);
}

void RemoteDesktopKeyboard::onSessionClosed(const QVariantMap&, const QDBusMessage& message)
{
    // A signal about any session other than the present one must not end it.
    if (message.path() != sessionPath_) return;
    bus_.disconnect(portalService, sessionPath_, sessionInterface, QStringLiteral("Closed"), this,
                    SLOT(onSessionClosed(QVariantMap, QDBusMessage)));
    sessionPath_.clear();
    // The desktop ended the session (its user stopped it): the next key starts another.
    if (state_ == State::ready) setState(State::idle);
}

// Needs a running session in sessionPath_. The calls are not waited for, but they leave on one
// connection in list order, so a key goes down before it goes up.
void RemoteDesktopKeyboard::send(const std::vector<KeyEvent>& events)
{
    for (const KeyEvent& event : events) {
        QDBusMessage message = QDBusMessage::createMethodCall(portalService, portalPath, remoteDesktopInterface,
                                                              QStringLiteral("NotifyKeyboardKeycode"));
        message << QVariant::fromValue(QDBusObjectPath(sessionPath_)) << QVariantMap() << event.keycode << event.state;
        auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
            call->deleteLater();
            const QDBusPendingReply<> reply = *call;
            // Several events of one keystroke may fail together; the first error leaves ready and
            // the rest are ignored, as are errors that arrive after the session closed.
            if (reply.isError() && state_ == State::ready)
                setState(State::failed, QStringLiteral("NotifyKeyboardKeycode: ") + reply.error().message());
        });
    }
}

void RemoteDesktopKeyboard::setState(State state, const QString& reason)
{
    // Done before the early return below, so keys are dropped even when the final state is set a
    // second time.
    if (isFinal(state)) queued_.clear();
    if (state == state_ && reason == reason_) return;
    // Stored before the signal, so slots that ask this object see the new state. The same state
    // with a new reason is announced too.
    state_ = state;
    reason_ = reason;
    emit stateChanged(state);
}

} // namespace vantle
