#include "platform/input/RemoteDesktopKeyboard.h"

#include "platform/input/EvdevKeyMap.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QRandomGenerator>
#include <QUuid>

namespace vantle {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString remoteDesktopInterface = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");

constexpr uint keyboardDevice = 1;
constexpr uint pressed = 1;
constexpr uint released = 0;

// An object path given as one ('o') or as a string ('s', what portal 1.16 sends for
// session_handle); empty for anything else.
QString objectPath(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>()) return value.value<QDBusObjectPath>().path();
    if (value.metaType() == QMetaType::fromType<QString>()) return value.toString();
    return {};
}

bool isFinal(RemoteDesktopKeyboard::State state)
{
    using State = RemoteDesktopKeyboard::State;
    return state == State::absent || state == State::refused || state == State::noKeyboard || state == State::failed;
}

} // namespace

RemoteDesktopKeyboard::RemoteDesktopKeyboard(const QString& busAddress, QObject* parent)
    : QObject(parent),
      connectionName_(QStringLiteral("vantle-remote-desktop-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      bus_(busAddress.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_)
                                : QDBusConnection::connectToBus(busAddress, connectionName_))
{
    if (!bus_.isConnected()) {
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
        const QVariant types = reply.value().value(QStringLiteral("AvailableDeviceTypes"));
        if (types.metaType() == QMetaType::fromType<uint>() && !(types.toUInt() & keyboardDevice))
            return setState(State::noKeyboard);
        setState(State::idle);
        if (startWhenChecked_) startSession();
    });
}

void RemoteDesktopKeyboard::prepare()
{
    if (state_ == State::idle) startSession();
    else if (state_ == State::checking) startWhenChecked_ = true;
}

bool RemoteDesktopKeyboard::press(std::uint32_t keysym, unsigned modifiers)
{
    const auto key = EvdevKeyMap::keycode(keysym);
    if (!key || !usable()) return false;
    const std::vector<int> held = EvdevKeyMap::modifierKeycodes(modifiers);
    std::vector<KeyEvent> events;
    for (const int code : held) events.push_back({code, pressed});
    events.push_back({*key, pressed});
    events.push_back({*key, released});
    for (auto code = held.rbegin(); code != held.rend(); ++code) events.push_back({*code, released});

    if (state_ == State::ready) {
        send(events);
        return true;
    }
    queued_.insert(queued_.end(), events.begin(), events.end());
    prepare();
    return true;
}

void RemoteDesktopKeyboard::startSession()
{
    startWhenChecked_ = false;
    setState(State::starting);
    request(QStringLiteral("CreateSession"), {}, {{QStringLiteral("session_handle_token"), nextToken()}},
            [this](const QVariantMap& created) {
                sessionPath_ = objectPath(created.value(QStringLiteral("session_handle")));
                if (sessionPath_.isEmpty())
                    return setState(State::failed, QStringLiteral("CreateSession answered without a session handle"));
                bus_.connect(portalService, sessionPath_, sessionInterface, QStringLiteral("Closed"), this,
                             SLOT(onSessionClosed(QVariantMap, QDBusMessage)));
                const QVariant session = QVariant::fromValue(QDBusObjectPath(sessionPath_));
                request(QStringLiteral("SelectDevices"), {session}, {{QStringLiteral("types"), keyboardDevice}},
                        [this, session](const QVariantMap&) {
                            request(QStringLiteral("Start"), {session, QString()}, {}, [this](const QVariantMap& started) {
                                const QVariant devices = started.value(QStringLiteral("devices"));
                                sessionRuns(devices.metaType() == QMetaType::fromType<uint>() ? devices.toUInt() : 0);
                            });
                        });
            });
}

void RemoteDesktopKeyboard::request(const QString& method, QVariantList arguments, QVariantMap options, Then then)
{
    const QString token = nextToken();
    options.insert(QStringLiteral("handle_token"), token);
    // Subscribed before the call goes out: the Response may come right behind the reply.
    const QString predicted = requestPath(token);
    subscribeResponse(predicted);
    pending_[predicted] = std::move(then);

    QDBusMessage message = QDBusMessage::createMethodCall(portalService, portalPath, remoteDesktopInterface, method);
    arguments << options;
    message.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, method, predicted](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *call;
        if (reply.isError()) {
            unsubscribeResponse(predicted);
            pending_.erase(predicted);
            return setState(State::failed, method + QStringLiteral(": ") + reply.error().message());
        }
        // A portal older than the predictable paths names another request object.
        const QString handle = reply.value().path();
        if (handle == predicted) return;
        const auto waiting = pending_.find(predicted);
        if (waiting == pending_.end()) return;
        Then then = std::move(waiting->second);
        pending_.erase(waiting);
        unsubscribeResponse(predicted);
        subscribeResponse(handle);
        pending_[handle] = std::move(then);
    });
}

void RemoteDesktopKeyboard::subscribeResponse(const QString& path)
{
    bus_.connect(portalService, path, requestInterface, QStringLiteral("Response"), this,
                 SLOT(onResponse(uint, QVariantMap, QDBusMessage)));
}

void RemoteDesktopKeyboard::unsubscribeResponse(const QString& path)
{
    bus_.disconnect(portalService, path, requestInterface, QStringLiteral("Response"), this,
                    SLOT(onResponse(uint, QVariantMap, QDBusMessage)));
}

void RemoteDesktopKeyboard::onResponse(uint response, const QVariantMap& results, const QDBusMessage& message)
{
    const auto waiting = pending_.find(message.path());
    if (waiting == pending_.end()) return;
    const Then then = std::move(waiting->second);
    pending_.erase(waiting);
    unsubscribeResponse(message.path());
    if (isFinal(state_)) return;
    switch (response) {
    case 0: then(results); break;
    case 1: setState(State::refused); break;
    default:
        setState(State::failed, QStringLiteral("the portal ended the request with response %1").arg(response));
        break;
    }
}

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
    events.swap(queued_);
    send(events);
}

void RemoteDesktopKeyboard::onSessionClosed(const QVariantMap&, const QDBusMessage& message)
{
    if (message.path() != sessionPath_) return;
    bus_.disconnect(portalService, sessionPath_, sessionInterface, QStringLiteral("Closed"), this,
                    SLOT(onSessionClosed(QVariantMap, QDBusMessage)));
    sessionPath_.clear();
    // The desktop ended the session (its user stopped it): the next key starts another.
    if (state_ == State::ready) setState(State::idle);
}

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
            if (reply.isError() && state_ == State::ready)
                setState(State::failed, QStringLiteral("NotifyKeyboardKeycode: ") + reply.error().message());
        });
    }
}

void RemoteDesktopKeyboard::setState(State state, const QString& reason)
{
    if (isFinal(state)) queued_.clear();
    if (state == state_ && reason == reason_) return;
    state_ = state;
    reason_ = reason;
    emit stateChanged(state);
}

QString RemoteDesktopKeyboard::requestPath(const QString& token) const
{
    QString sender = bus_.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return portalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

QString RemoteDesktopKeyboard::nextToken()
{
    return QStringLiteral("vantle%1_%2").arg(++tokens_).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

} // namespace vantle
