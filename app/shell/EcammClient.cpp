/*
 * Follows one service instance and turns commands into HTTP GETs against it. Resolving the
 * instance sets the base URL, which must come first because a command sent without one is dropped,
 * not queued. The client then asks for the service's information and its scene list, and the list
 * fills `scenes`, which the lookups by UUID and title search. Sending, counting and reply handling
 * run on the main queue, so the state they share has no lock.
 */
#include "app/shell/EcammClient.h"

#include "app/shell/Bundle.h"
#include "app/shell/IsRunningForPreviews.h"
#include "app/shell/LaunchOptions.h"
#include "platform/core/Defaults.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/net/ServiceBrowser.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace vantle {

const QString EcammClient::serviceType = QStringLiteral("_ecammliveremote._tcp");
const QString EcammClient::clientIconURL = QStringLiteral("https://oskavel.example/vantle/images/client-icon.png");
const QString EcammClient::clientIdKey = QStringLiteral("ecamm-client-id");
const QString EcammClient::defaultClientId = QStringLiteral("5f0c8e2a-7b3d-4c91-a6e4-2d9b1f70c3a8");

namespace {
// A scene is tested before its children, and its children before its next sibling, so with
// duplicate titles the first in that order wins. The pointer leads into the given vector, so
// callers copy the scene before returning it.
const EcammResponse::Scene* findScene(const std::vector<EcammResponse::Scene>& scenes,
                                      const std::function<bool(const EcammResponse::Scene&)>& matches)
{
    for (const auto& scene : scenes) {
        if (matches(scene)) return &scene;
        if (scene.Children)
            if (const auto* child = findScene(*scene.Children, matches)) return child;
    }
    return nullptr;
}
} // namespace

EcammClient& EcammClient::shared()
{
    // Allocated once and never deleted, so its destructor does not run during static teardown at
    // exit.
    static auto* instance =
        new EcammClient(LaunchOptions::current().servicesEnabled && !isRunningForPreviews(), Defaults::standard());
    return *instance;
}

EcammClient::EcammClient(bool discover, Defaults& store, QObject* parent)
    : ObservableObject(parent),
      store_(store),
      // A preview host talks to no one.
      urlSession_(isRunningForPreviews() ? nullptr : new QNetworkAccessManager(this))
{
    if (discover) startDiscovery();
}

EcammClient::~EcammClient() = default;

QString EcammClient::clientId() const
{
    // Read on every request, so a changed setting counts from the next one; never written.
    const QString stored = store_.stringValue(clientIdKey);
    return stored.isEmpty() ? defaultClientId : stored;
}

std::optional<EcammResponse::Scene> EcammClient::scene(const QString& withUUID) const
{
    const auto* found = findScene(scenes.get(), [&](const EcammResponse::Scene& s) { return s.UUID == withUUID; });
    if (!found) return std::nullopt;
    return *found;
}

std::optional<EcammResponse::Scene> EcammClient::sceneWithTitle(const std::optional<QString>& title) const
{
    if (!title) return std::nullopt;
    const auto* found = findScene(scenes.get(), [&](const EcammResponse::Scene& s) { return s.title == title; });
    if (!found) return std::nullopt;
    return *found;
}

QString EcammClient::userAgent(const QString& shortVersion)
{
    return QStringLiteral("Tarquelle/") + (shortVersion.isEmpty() ? QStringLiteral("NA") : shortVersion);
}

const QString& EcammClient::userAgent()
{
    static const QString agent = userAgent(Bundle::shortVersionString());
    return agent;
}

QUrl EcammClient::baseURL(const ServiceEndpoint& endpoint)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    // The URL puts an IPv6 address in brackets itself.
    url.setHost(endpoint.address.toString());
    url.setPort(endpoint.port);
    return url;
}

std::optional<QNetworkRequest> EcammClient::request(const EcammCommand& command) const
{
    if (!baseURL_) return std::nullopt;
    QUrl url = *baseURL_;
    QString path = url.path();
    // A base URL without a path gives "/getInfo"; one already ending in a slash gets no second
    // slash.
    if (!path.endsWith(u'/')) path += u'/';
    url.setPath(path + command.pathWord());
    // Only the scene commands carry a query; the others end at their path word.
    const QUrlQuery query = command.query();
    // The query is percent-encoded before it is set, so strict parsing can take it without the
    // corrections tolerant mode would make.
    if (!query.isEmpty()) url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);

    QNetworkRequest request(url);
    // In milliseconds: Qt aborts a transfer that moves no data for 60 seconds.
    request.setTransferTimeout(60 * 1000);
    request.setRawHeader("User-Agent", userAgent().toUtf8());
    request.setRawHeader("EcammLive-UUID", clientId().toUtf8());
    request.setRawHeader("EcammLive-ClientName", Bundle::name().toUtf8());
    request.setRawHeader("EcammLive-DeviceName", "My Mac");
    request.setRawHeader("EcammLive-ClientIcon", clientIconURL.toUtf8());
    return request;
}

void EcammClient::sendRequest(const EcammCommand& command, std::function<void(const QByteArray&)> onBody)
{
    // A call from another thread is repeated on the main queue, where the network manager lives.
    // The base URL is therefore the one known when that turn runs, not when send() was called.
    if (!MainQueue::isCurrent()) {
        MainQueue::async([this, command, onBody = std::move(onBody)]() mutable { sendRequest(command, std::move(onBody)); });
        return;
    }
    const auto built = request(command);
    if (!built || !urlSession_) return;

    struct Transfer {
        QByteArray body;
        bool tooLarge = false;
    };
    // Shared by both handlers below, so the body lives as long as either of them does.
    auto transfer = std::make_shared<Transfer>();
    QNetworkReply* reply = urlSession_->get(*built);
    ++inFlight_;
    connect(reply, &QNetworkReply::readyRead, reply, [reply, transfer] {
        if (transfer->tooLarge) return;
        // Measured before reading, so the buffer never grows past the limit: a body of exactly
        // 4194304 bytes passes, one more byte stops the transfer.
        if (transfer->body.size() + reply->bytesAvailable() > maximumReplySize) {
            // Set before abort(), which can emit finished() before it returns; the finished
            // handler relies on the flag to drop the reply.
            transfer->tooLarge = true;
            reply->abort();
            return;
        }
        transfer->body += reply->readAll();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, transfer, onBody = std::move(onBody)] {
        // Comes before the early returns, so the count also falls for dropped and empty replies.
        --inFlight_;
        // The reply is still emitting this signal, so its deletion has to wait for the event loop.
        reply->deleteLater();
        if (transfer->tooLarge) {
            logLine(QStringLiteral("Ecamm Live reply larger than %1 bytes dropped").arg(maximumReplySize));
            return;
        }
        // Picks up bytes still unread when the reply finished, under the same limit.
        if (transfer->body.size() + reply->bytesAvailable() <= maximumReplySize) transfer->body += reply->readAll();
        // No body: a transport error, a time-out or no service; nothing to report.
        if (transfer->body.isEmpty()) return;
        onBody(transfer->body);
    });
}

void EcammClient::connectionBecameReady(const QUrl& baseURL)
{
    // Must precede both sends, since request() builds nothing without a base URL.
    baseURL_ = baseURL;
    send<EcammResponse::GetInfo>(EcammCommand::getInfo(), [](const EcammResponse::GetInfo& info) {
        logLine(QStringLiteral("GetInfo results:  ") + logExcerpt(json::dump(info.toJson())));
    });
    // Capturing `this` is sound because the finished handler is connected with the client as its
    // context, and Qt drops that connection when the client is destroyed.
    send<EcammResponse::GetSceneList>(EcammCommand::getSceneList(),
                                      [this](const EcammResponse::GetSceneList& list) { scenes = list.items; });
}

void EcammClient::startDiscovery()
{
    browser_ = new ServiceBrowser(serviceType, this);
    connect(browser_, &ServiceBrowser::serviceResolved, this, [this](const ServiceEndpoint& endpoint) {
        // The first instance found is the one used; a new address of it replaces the old.
        if (baseURL_ && endpoint.name != serviceName_) return;
        const QUrl url = baseURL(endpoint);
        // Resolving the same address again stops here, so the information and scene list are not
        // fetched twice.
        if (baseURL_ == url) return;
        serviceName_ = endpoint.name;
        logLine(QStringLiteral("Ecamm Live found: ") + logExcerpt(endpoint.name) + QStringLiteral(" at ") + url.toString());
        connectionBecameReady(url);
    });
    connect(browser_, &ServiceBrowser::serviceRemoved, this, [this](const QString& name) {
        if (!baseURL_ || name != serviceName_) return;
        logLine(QStringLiteral("Ecamm Live went away: ") + logExcerpt(name));
        // Clearing the URL lets the next resolved instance be taken, whatever its name; until then
        // commands are dropped.
        baseURL_.reset();
        serviceName_.clear();
    });
    // Started after both handlers are connected, so no early result is missed.
    browser_->start();
}

} // namespace vantle
