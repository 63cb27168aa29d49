// The connected OBS Studio client: one WebSocket connection (obs-websocket protocol 5) to
// OBS on this machine, authenticated with the user's password, keeping OBS's scene list
// and switching the program scene when a card goes live. The program installs it as the
// shared OBSClient.
//
// Main thread only: creation, the connection's events, parsing and the callers. The port
// and password come from the settings it is given, read afresh at each use; the password
// is never logged. It connects again when the port setting changes, when asked to by
// connect() (the password's editor, since keyring writes are not announced) and, after a
// lost connection, with a back-off growing from one second to thirty; a refused password
// (close code 4009) is not tried again until one of the first two.
#pragma once

#include "app/control/OBSClient.h"
#include "app/control/OBSMessage.h"
#include "app/control/OBSScene.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWebSocket;

namespace vantle {

class Defaults;

class OBSWebSocketClient final : public ObservableObject, public OBSClient {
    Q_OBJECT
public:
    static const QString portKey;   // "obs-port"
    // The close code with which OBS refuses a wrong password.
    static constexpr int authenticationFailedCode = 4009;
    static constexpr int firstRetryMs = 1000;
    static constexpr int longestRetryMs = 30000;

    struct Settings {
        std::function<int()> port;
        // Hands the password to `done` on the main thread, possibly later (the keyring).
        std::function<void(std::function<void(QString)> done)> password;
    };

    // `changes`, when given, announces edited settings by key. With `start` false (a
    // preview host) it never connects.
    OBSWebSocketClient(Settings settings, Defaults* changes, bool start = true, QObject* parent = nullptr);
    ~OBSWebSocketClient() override;

    Published<bool> isConnected{this, false};
    Published<std::vector<OBSScene>> scenes{this};
    Published<std::optional<OBSScene::NameChange>> latestNameChange{this};

    // Opens a new connection to "ws://localhost:" + port, dropping the previous one.
    void connect() override;
    // Sends the scene change without waiting for OBS's answer; nothing without a connection.
    void setCurrentProgramScene(const QString& sceneName) override;
    void setCurrentProgramScene(const std::optional<QString>& sceneName);

    // Where connect() goes with the port setting as it is now; invalid for a port outside 1 to 65535.
    QUrl url() const;
    bool hasConnection() const { return socket_ != nullptr; }
    // The pause before the next attempt after a lost connection; none while none is due.
    std::optional<int> pendingRetryMs() const;

private:
    void handleMessage(const QByteArray& text);
    void handleHello(const OBSMessage::Hello& hello);
    void handleEvent(const OBSMessage::Event& event);
    void requestSceneList();
    void updateScenes(std::vector<OBSScene> list);
    void send(const QByteArray& message);
    void connectionLost(QWebSocket* socket);
    void scheduleRetry();

    Settings settings_;
    bool started_;
    std::unique_ptr<QWebSocket> socket_;
    // Counts connections, so that a late password answer for an old one is dropped.
    quint64 generation_ = 0;
    QTimer retry_;
    int nextRetryMs_ = firstRetryMs;
    // The attempt under way is a retry after a failure: its failure was logged already,
    // so OBS not running fills the log with one pair of lines, not one per retry.
    bool retrying_ = false;
};

} // namespace vantle
