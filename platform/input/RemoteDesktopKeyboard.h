// Key presses through the desktop portal's RemoteDesktop interface
// (org.freedesktop.portal.RemoteDesktop, version 1 and later), the way a Wayland desktop
// lets a program type: CreateSession, SelectDevices with the keyboard only, Start (where
// the desktop asks the user), then NotifyKeyboardKeycode with Linux evdev codes. The keys
// go to whichever window has the focus; the portal names no application.
//
// Each request is a PortalRequest, answered on its predictable object path. The session belongs to this object's own long-lived bus
// connection and ends with it, when the object goes. Nothing blocks: the interface is
// looked up when the object is made, and the session starts with the first key or
// prepare(); keys pressed meanwhile are sent, in order, once it runs. A refusal, a grant
// without the keyboard, a failure or a desktop without the interface is final for the
// object (the user is not asked again and again); a session the desktop ends starts anew
// with the next key. Main thread.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <vector>

class QDBusMessage;

namespace vantle {

class RemoteDesktopKeyboard : public QObject {
    Q_OBJECT
public:
    enum class State {
        checking,     // asking whether the desktop has the interface
        idle,         // it has; no session runs
        starting,     // a session is being set up (the desktop may be asking the user)
        ready,        // keys are sent
        absent,       // the desktop has no RemoteDesktop portal (wlroots desktops)
        refused,      // the user refused or cancelled the desktop's dialog
        noKeyboard,   // the desktop granted remote control without the keyboard
        failed,       // the portal failed; reason() says how
    };

    // Talks to the portal over a connection of its own to the session bus, or to the bus
    // at `busAddress` when one is given.
    explicit RemoteDesktopKeyboard(const QString& busAddress = {}, QObject* parent = nullptr);
    ~RemoteDesktopKeyboard() override;

    State state() const { return state_; }
    // Whether keys can still reach the desktop: no final state has been reached.
    bool usable() const;
    // What went wrong, for the failed state (the portal's error or response).
    QString reason() const { return reason_; }

    // Starts the session where none runs or starts, so that the desktop asks the user now.
    void prepare();
    // Presses and releases `keysym` (as ApplicationKeyboard takes it) with `modifiers`
    // (ApplicationKeyboard::Modifier flags) held: the modifiers go down in the order
    // Shift, Control, Alt, Super, then the key goes down and up, then the modifiers come up
    // in reverse. False, sending nothing, for a key with no evdev code or when the object
    // is not usable; true once the press is sent or waits for the session.
    bool press(std::uint32_t keysym, unsigned modifiers);

signals:
    void stateChanged(vantle::RemoteDesktopKeyboard::State state);

private slots:
    void onSessionClosed(const QVariantMap& details, const QDBusMessage& message);

private:
    using Then = std::function<void(const QVariantMap& results)>;
    struct KeyEvent {
        int keycode;
        uint state;
    };

    void lookUpInterface();
    void startSession();
    void request(const QString& method, QVariantList arguments, QVariantMap options, Then then);
    void sessionRuns(uint devices);
    void send(const std::vector<KeyEvent>& events);
    void setState(State state, const QString& reason = {});

    QString connectionName_;
    QDBusConnection bus_;
    State state_ = State::checking;
    QString reason_;
    QString sessionPath_;
    std::vector<KeyEvent> queued_;
    bool startWhenChecked_ = false;
};

} // namespace vantle
