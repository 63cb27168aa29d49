/*
 * Turns an endpoint into a checked address, sends it over HTTP and reports the result as an
 * Answer. send tests the payload, the configured address and its scheme, then asks for the account
 * token; start issues the request once the token is there. parse makes JSON or a failure reason
 * out of an Answer. Refusals, cancellation and the reply handler share one done callback, and the
 * state of the request handle keeps a late reply from reporting again. A refusal calls done before
 * send returns, so callers must be ready for that.
 */
#include "app/services/StudioWebsiteClient.h"

#include "platform/core/Defaults.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"

#include <QHostAddress>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

namespace vantle {

namespace {

// An unreadable answer is written out only this far: an error page can be long and the
// log is not the place for a whole document.
constexpr qsizetype loggedAnswerCharacters = 500;
constexpr int timeoutMs = 60'000;

} // namespace

const QString StudioWebsiteClient::notConfigured =
    QStringLiteral("No web service is set up. Enter the web service address in Settings to use it.");

QString StudioWebsiteClient::placeholderAddress(const QString& baseURL)
{
    return QStringLiteral("The web service address in Settings, %1, is only a placeholder. "
                          "Enter your web service's own address there to use it.")
        .arg(baseURL.trimmed());
}

const QString StudioWebsiteClient::decodingFailure =
    QStringLiteral("The data couldn’t be read because it isn’t in the correct format.");

const QString StudioWebsiteClient::plainHttpRefused =
    QStringLiteral("The web service address starts with http://, which would send your account unencrypted. "
                   "Use an https:// address (plain http is accepted only for a service on this computer).");

StudioWebsiteClient::Configuration StudioWebsiteClient::standardConfiguration()
{
    // The address is a function, not a stored text, so each request reads the current setting and
    // a change applies without a new client.
    return {[] { return Defaults::standard().stringValue(StudioWebsite::baseURLKey, StudioWebsite::defaultBaseURL); },
            [](std::function<void(QString)> done) { done(QString()); }};
}

StudioWebsiteClient& StudioWebsiteClient::shared()
{
    // Created on first use and never deleted, so code that runs during shutdown cannot meet a
    // destroyed client.
    static auto* client = new StudioWebsiteClient(standardConfiguration());
    return *client;
}

StudioWebsiteClient::StudioWebsiteClient(Configuration configuration, QObject* parent)
    : QObject(parent), configuration_(std::move(configuration)), network_(new QNetworkAccessManager(this))
{
    // Only what the service names itself is followed, never a redirect to another host.
    network_->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

StudioWebsiteClient::~StudioWebsiteClient() = default;

bool StudioWebsiteClient::namesAService(const QString& baseURL)
{
    // Names under the domains kept for examples never resolve (RFC 2606): the address the
    // settings hold until the user enters the service's own is one of them.
    const QString trimmed = baseURL.trimmed();
    if (trimmed.isEmpty()) return false;
    const QString host = QUrl(trimmed).host().toLower();
    for (const QString& reserved : {QStringLiteral("example"), QStringLiteral("invalid")})
        if (host == reserved || host.endsWith(QLatin1Char('.') + reserved)) return false;
    return true;
}

bool StudioWebsiteClient::keepsTrafficPrivate(const QUrl& url)
{
    if (url.scheme() == QLatin1String("https")) return true;
    if (url.scheme() != QLatin1String("http")) return false;
    const QString host = url.host().toLower();
    if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost"))) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

std::optional<QUrl> StudioWebsiteClient::url(const QString& baseURL, const StudioWebsite::Endpoint& endpoint)
{
    QUrl url(baseURL.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return std::nullopt;
    if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) return std::nullopt;
    // Trailing slashes go because endpoint paths begin with one: a base path of "/studio/" and
    // "/app/packs" join to "/studio/app/packs".
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    url.setPath(path + endpoint.path());
    const auto items = endpoint.queryItems();
    if (!items.isEmpty()) {
        QUrlQuery query;
        for (const auto& [name, value] : items) query.addQueryItem(name, value);
        url.setQuery(query);
    }
    return url;
}

ServiceResult<Json> StudioWebsiteClient::parse(const Answer& answer)
{
    if (answer.cancelled) return ServiceResult<Json>::cancellation();
    // An answer with an error status can carry a body as well; the error wins and that body is not
    // parsed.
    if (!answer.error.isEmpty() || !answer.body) return ServiceResult<Json>::failure(answer.error);
    // The last argument turns exceptions off, so malformed or empty text yields a discarded value,
    // which is tested next.
    Json json = Json::parse(answer.body->constData(), answer.body->constData() + answer.body->size(), nullptr, false);
    if (json.is_discarded()) return ServiceResult<Json>::failure(decodingFailure);
    return ServiceResult<Json>::success(std::move(json));
}

void StudioWebsiteClient::logUnreadableAnswer(const QUrl& url, const QByteArray& body)
{
    logLine(url.toString() + QStringLiteral(" Received JSON: ") + QLatin1Char(' ') + logExcerpt(body, loggedAnswerCharacters));
}

std::shared_ptr<StudioWebsiteRequest> StudioWebsiteClient::send(Method method, const StudioWebsite::Endpoint& endpoint,
                                                                AnswerDone done)
{
    auto finished = std::make_shared<AnswerDone>(std::move(done));
    auto request = std::make_shared<StudioWebsiteRequest>([finished] { (*finished)({std::nullopt, {}, true}, [] {}); });
    const auto fail = [&](const QString& reason) {
        // Finished before done runs, so the handle already counts as ended for the callback and
        // for the caller that receives it.
        request->finish();
        (*finished)({std::nullopt, reason, false}, [] {});
        return request;
    };
    if (method == Method::post && !endpoint.body()) return fail(QStringLiteral("Payload not defined"));
    const QString base = configuration_.baseURL ? configuration_.baseURL() : QString();
    if (!namesAService(base)) return fail(base.trimmed().isEmpty() ? notConfigured : placeholderAddress(base));
    const std::optional<QUrl> address = url(base, endpoint);
    if (!address) return fail(QStringLiteral("The web service address is not a valid URL."));
    if (!keepsTrafficPrivate(*address)) return fail(plainHttpRefused);

    // The token may arrive later, so the callback holds the handle and the client weakly. A caller
    // must keep the returned handle until then: if it is dropped or finished first, nothing is
    // sent.
    std::weak_ptr<StudioWebsiteRequest> weak = request;
    QPointer<StudioWebsiteClient> self(this);
    auto withToken = [self, weak, method, url = *address, endpoint, finished](QString token) {
        const auto request = weak.lock();
        if (!self || !request || request->isFinished()) return;
        self->start(method, url, endpoint, token, request, *finished);
    };
    if (configuration_.accountToken)
        configuration_.accountToken(std::move(withToken));
    else
        withToken(QString());
    return request;
}

void StudioWebsiteClient::start(Method method, const QUrl& url, const StudioWebsite::Endpoint& endpoint,
                                const QString& token, const std::shared_ptr<StudioWebsiteRequest>& request,
                                AnswerDone done)
{
    QNetworkRequest outgoing(url);
    // Counts time without any transfer, so a slow answer that keeps arriving is not cut off.
    outgoing.setTransferTimeout(timeoutMs);
    outgoing.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    outgoing.setRawHeader("Content-Type", "application/json");

    QNetworkReply* reply = nullptr;
    if (method == Method::post) {
        const std::string body = endpoint.body()->dump();
        // QByteArray copies the bytes, so the local string may end before the upload does.
        reply = network_->post(outgoing, QByteArray(body.data(), qsizetype(body.size())));
    } else {
        reply = network_->get(outgoing);
    }
    request->setReply(reply);
    // The request handle may be dropped by its caller; the reply keeps what it needs.
    std::weak_ptr<StudioWebsiteRequest> weak = request;
    // The size is checked while data arrives, not after the whole answer is held in memory.
    // abort() brings on the finished signal, and the property tells that handler why the reply
    // ended.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > maximumAnswerBytes) {
            reply->setProperty("tooLarge", true);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [reply, weak, method, url, done = std::move(done)] {
        // Deletion is deferred because the reply is still emitting its signal.
        reply->deleteLater();
        const auto request = weak.lock();
        if (request && request->isCancelled()) return;
        // finish() returning false means the request has already ended, so done must not run
        // again. A dropped handle is no obstacle here: the answer is still delivered.
        if (request && !request->finish()) return;
        Answer answer;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Tested before the status, since an oversized answer may already have delivered a status
        // such as 200.
        if (reply->property("tooLarge").toBool()) {
            answer.error = QStringLiteral("The web service's answer is too large.");
        } else if (status.isValid()) {
            // Read for error statuses too: a 404 gives both a body and an error, which lets the
            // report below log what the service said.
            answer.body = reply->readAll();
            const int code = status.toInt();
            if (code < 200 || code > 299)
                answer.error = QStringLiteral("The web service answered with status %1.").arg(code);
        } else {
            // Without a status no HTTP answer came, for example when the host was not found, so
            // the network error is the reason given.
            answer.error = reply->errorString();
        }
        // Captures local variables by reference, so done must call it before returning and must
        // not store it. Answers to POST requests are never logged through it.
        const auto report = [&] {
            if (method == Method::get && answer.body) logUnreadableAnswer(url, *answer.body);
        };
        done(answer, report);
    });
}

} // namespace vantle
