// The process-wide client of the Ecamm Live remote-control service. It finds the service
// on the local network, keeps its base URL once found, and sends every command through
// send(): a GET of the command's path word with the identifying headers, whose JSON reply
// is decoded into the type the caller expects. Replies are handled on the main thread.
// The scene list it publishes feeds the scene pickers and the card-live scene switch.
#pragma once

#include "app/shell/EcammCommand.h"
#include "app/shell/EcammResponse.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

class QNetworkAccessManager;
class QNetworkRequest;

namespace vantle {

class Defaults;
class ServiceBrowser;
struct ServiceEndpoint;

class EcammClient : public ObservableObject {
    Q_OBJECT
public:
    static const QString serviceType;     // "_ecammliveremote._tcp"
    static const QString clientIconURL;   // sent with every request
    static const QString clientIdKey;     // "ecamm-client-id"
    // The identity every installation presents unless the setting holds another one.
    static const QString defaultClientId;
    // Replies above this size are dropped unread; the service's replies are small.
    static constexpr qint64 maximumReplySize = 4 * 1024 * 1024;

    // Made on first use, on the main thread; it searches for the service unless this
    // process runs without network services.
    static EcammClient& shared();

    // A client of its own (tests): searching only when `discover` is set, keeping its
    // identity in `store`.
    explicit EcammClient(bool discover, Defaults& store, QObject* parent = nullptr);
    ~EcammClient() override;

    // Where the service answers, once found: "http://" + address + ":" + port, an IPv6
    // address in brackets.
    const std::optional<QUrl>& baseURL() const { return baseURL_; }
    // None in a preview host, which sends nothing.
    QNetworkAccessManager* urlSession() const { return urlSession_; }
    // The identity presented to the service: the setting, else the fixed default.
    QString clientId() const;
    bool isDiscovering() const { return browser_ != nullptr; }

    Published<std::vector<EcammResponse::Scene>> scenes{this};

    // The first scene, depth first through the children, with that UUID or title.
    std::optional<EcammResponse::Scene> scene(const QString& withUUID) const;
    std::optional<EcammResponse::Scene> sceneWithTitle(const std::optional<QString>& title) const;

    // Sends `command` and hands the decoded reply to `completion`. May be called from
    // any thread. Without a base URL nothing is sent; without a reply body nothing
    // happens; a body that does not decode into `Reply` is logged and not completed.
    template <typename Reply>
    void send(const EcammCommand& command, std::function<void(const Reply&)> completion = {})
    {
        sendRequest(command, [completion = std::move(completion)](const QByteArray& body) {
            std::optional<Reply> reply;
            try {
                reply = Reply::fromJson(json::parse(body));
            } catch (const std::exception& error) {
                logLine(QStringLiteral("error ") + QString::fromUtf8(error.what()));
                // Replies may be megabytes long and hold anything: an excerpt is enough.
                logLine(QStringLiteral("response was ") + logExcerpt(body));
                return;
            }
            if (completion) completion(*reply);
        });
    }

    // The request send() makes for `command`, or nothing without a base URL.
    std::optional<QNetworkRequest> request(const EcammCommand& command) const;

    // The connection to the found service is ready: keeps its base URL, logs the
    // service's information and fetches its scene list.
    void connectionBecameReady(const QUrl& baseURL);
    // The base URL of a resolved service, at the address it was found at.
    static QUrl baseURL(const ServiceEndpoint& endpoint);

    // "Tarquelle/" + the short version, "NA" standing in for a missing one; the
    // process's own value is made once.
    static QString userAgent(const QString& shortVersion);
    static const QString& userAgent();

    // Requests sent whose replies have not been handled yet.
    int requestsInFlight() const { return inFlight_; }

private:
    void startDiscovery();
    void sendRequest(const EcammCommand& command, std::function<void(const QByteArray&)> onBody);

    Defaults& store_;
    QNetworkAccessManager* urlSession_;
    ServiceBrowser* browser_ = nullptr;
    std::optional<QUrl> baseURL_;
    QString serviceName_;   // of the instance the base URL belongs to
    int inFlight_ = 0;
};

} // namespace vantle
