// A stand-in for the desktop portal's RemoteDesktop interface as xdg-desktop-portal 1.16
// serves it (interface version 1), on a private session bus of its own, for tests of a
// client that types through it. It answers as the published interface says: each request
// replies with its handle on the predictable path
// /org/freedesktop/portal/desktop/request/SENDER/TOKEN and then sends its Response there to
// the caller alone, right behind the reply, so a client that subscribes late misses it;
// CreateSession gives "session_handle" as a string; Start gives "devices"; a session
// belongs to the connection that made it and is closed when that connection goes; the
// Notify methods are refused for a session that is not started or has no such device.
// The desktop's answer to Start is chosen per test, and `absent` serves a portal without
// the interface, as wlroots desktops have. It records every call and the keyboard's
// events. Lives on the test's thread; the test spins the event loop while it waits.
#pragma once

#include "tests/support/Prerequisites.h"
#include "tests/support/ServicelessBus.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QDBusServiceWatcher;

namespace vantle::test {

class FakeRemoteDesktopPortal : public QDBusVirtualObject {
    Q_OBJECT
public:
    enum class Answer {
        grant,             // Start grants the devices asked for
        refuse,            // Start ends with response 1 (the user refused)
        grantPointerOnly,  // Start grants the pointer and not the keyboard
        absent,            // the portal has no RemoteDesktop interface
    };

    struct KeyEvent {
        int keycode;
        uint state;
        bool operator==(const KeyEvent&) const = default;
    };

    explicit FakeRemoteDesktopPortal(Answer answer);
    ~FakeRemoteDesktopPortal() override;

    // Starts the bus and takes the portal's name on it.
    Readiness start();
    QString busAddress() const { return bus_.address(); }

    // Methods in the order called: "CreateSession", "SelectDevices types=1", "Start", ...
    QStringList calls() const { return calls_; }
    std::vector<KeyEvent> keyEvents() const { return keyEvents_; }
    int startedSessions() const { return started_; }
    // Sessions closed by their owner or because its connection went.
    int closedSessions() const { return closed_; }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    struct Session {
        QString owner;
        uint selected = 0;
        uint devices = 0;
        bool devicesChosen = false;
        bool started = false;
        bool closed = false;
    };

    void handleRemoteDesktop(const QDBusMessage& message);
    void handleProperties(const QDBusMessage& message);
    void createSession(const QDBusMessage& message, const QVariantMap& options);
    void selectDevices(const QDBusMessage& message, Session& session, const QVariantMap& options);
    void startSession(const QDBusMessage& message, Session& session, const QVariantMap& options);
    void notify(const QDBusMessage& message, Session& session, uint device);
    // The caller's session at the first argument; replies with the portal's error and
    // gives nothing when there is none.
    Session* ownSession(const QDBusMessage& message);
    // Replies with the request's handle, then sends its Response to the caller.
    void answer(const QDBusMessage& message, const QVariantMap& options, uint response, const QVariantMap& results);
    void closeSession(Session& session);
    void error(const QDBusMessage& message, const QString& name, const QString& text);
    static QString senderElement(const QString& sender);

    Answer answer_;
    ServicelessBus bus_;
    QString connectionName_;
    std::unique_ptr<QDBusConnection> connection_;
    QDBusServiceWatcher* owners_ = nullptr;
    QMap<QString, Session> sessions_;   // by object path
    QStringList calls_;
    std::vector<KeyEvent> keyEvents_;
    int started_ = 0;
    int closed_ = 0;
};

} // namespace vantle::test
