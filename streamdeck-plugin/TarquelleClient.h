// The plug-in's end of the Stream Deck link: it finds the application's advertised
// service on this computer, connects to its port on 127.0.0.1 (refusing a listener that
// belongs to another user of the computer), asks for the source list
// on ready and after every handshake, and publishes what the control messages carry.
// Each value is announced on every message that sets it, even when it did not change.
// It carries no commands: the keys hand their URLs to the application through the
// desktop (CommandURLOpener). Main thread.
#pragma once

#include "app/link/BasicControlMessage.h"
#include "app/link/ConnectionLogger.h"
#include "app/link/NextActionButtonState.h"
#include "app/link/RunningApplication.h"
#include "platform/net/FramedMessage.h"
#include "platform/net/NetworkConnection.h"
#include "platform/net/ServiceEndpoint.h"

#include <QObject>
#include <QStringList>

#include <functional>

#include <memory>
#include <optional>
#include <vector>

namespace vantle {

class ServiceBrowser;

class TarquelleClient : public QObject, public ConnectionLogger {
    Q_OBJECT
public:
    using Applications = std::vector<RunningApplication>;

    static QString serviceType();   // "_tarquelle_streamdeck._tcp"

    explicit TarquelleClient(QObject* parent = nullptr);
    ~TarquelleClient() override;

    // Browses for the application through service discovery.
    void startBrowsing();
    // Connects to the application's port on 127.0.0.1 directly (hosts without service
    // discovery, tests); replaces the held connection.
    void connectToPort(quint16 port);

    const std::optional<QStringList>& videoSources() const { return videoSources_; }
    const std::optional<QStringList>& draftoraLanguages() const { return draftoraLanguages_; }
    const std::optional<QStringList>& draftoraToolBase64Images() const { return draftoraToolBase64Images_; }
    const std::optional<Applications>& runningApplications() const { return runningApplications_; }
    float asideState() const { return asideState_; }
    NextActionButtonState nextAction() const { return nextAction_; }
    bool isConnected() const;

    // Where the owners of loopback sockets are read (/proc/net/tcp's form): a listener of
    // another user, posing as the application (it would learn what the keys ask for and
    // show them false states), is refused. Tests give a table of their own.
    void setSocketTable(std::function<QByteArray()> table) { socketTable_ = std::move(table); }

    // Applies one control message body as received (exposed for the fuzzer and tests).
    void handleControl(const QByteArray& body);

signals:
    void videoSourcesChanged(const std::optional<QStringList>& sources);
    void draftoraLanguagesChanged(const std::optional<QStringList>& languages);
    void draftoraToolBase64ImagesChanged(const std::optional<QStringList>& images);
    void runningApplicationsChanged(const std::optional<vantle::TarquelleClient::Applications>& applications);
    void asideStateChanged(float aside);
    void nextActionChanged(vantle::NextActionButtonState state);
    void connectionReady();

private:
    void resolved(const ServiceEndpoint& endpoint);
    void removed(const QString& name);
    void connectTo(quint16 port);
    void cancelHeld();
    void stateChanged(NetworkConnection* connection, NetworkConnection::State state);
    bool isOwnUsersListener(const NetworkConnection& connection) const;
    void retryLater();
    void received(const FramedMessage& message);
    void requestSourcesList();

    std::function<QByteArray()> socketTable_;
    std::unique_ptr<ServiceBrowser> browser_;
    std::unique_ptr<NetworkConnection> connection_;
    QString serviceName_;   // the advertised instance we follow
    quint16 port_ = 0;      // the application's port last connected to
    std::optional<QStringList> videoSources_;
    std::optional<QStringList> draftoraLanguages_;
    std::optional<QStringList> draftoraToolBase64Images_;
    std::optional<Applications> runningApplications_;
    float asideState_ = 0;
    NextActionButtonState nextAction_ = NextActionButtonState::start;
};

} // namespace vantle
