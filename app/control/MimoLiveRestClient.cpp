/*
 * Builds the URL of a request, fetches it with a GET and hands the decoded answer, or an ApiError,
 * to a callback. The typed requests all pass through fetch(), which turns network outcomes into
 * errors, and then decoded(), which turns a body into values. Answers come later through the event
 * loop, except that a request without a URL is answered before fetch() returns. refresh() chains
 * these requests, so its results arrive in steps.
 */
#include "app/control/MimoLiveRestClient.h"

#include "app/control/MimoLiveReply.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <exception>

namespace vantle {

namespace {

using MimoLive::ApiError;

// An id becomes one path segment: percent-encoded, and never one that could leave it.
std::optional<QString> segment(const QString& id)
{
    if (id.isEmpty() || id.contains(u'/') || id.contains(u'?') || id.contains(u'#')) return std::nullopt;
    // Percent-encoding leaves dots as they are, so these two would survive it as relative path
    // steps and could point the URL at another resource.
    if (id == QLatin1String(".") || id == QLatin1String("..")) return std::nullopt;
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

// A recall of set "7" in document "a b" gives /documents/a%20b/layer-sets/7/recall; one unusable
// id leaves the whole request without a path.
std::optional<QString> path(const MimoLiveRestClient::AnyRequest& request)
{
    if (std::holds_alternative<MimoLiveRestClient::Documents>(request)) return QStringLiteral("/documents");
    if (const auto* sets = std::get_if<MimoLiveRestClient::LayerSets>(&request)) {
        const auto document = segment(sets->documentId);
        if (!document) return std::nullopt;
        return QStringLiteral("/documents/") + *document + QStringLiteral("/layer-sets");
    }
    const auto& recall = std::get<MimoLiveClient::RecallLayerSet>(request);
    const auto document = segment(recall.documentId);
    const auto set = segment(recall.layerSetId);
    if (!document || !set) return std::nullopt;
    return QStringLiteral("/documents/") + *document + QStringLiteral("/layer-sets/") + *set + QStringLiteral("/recall");
}

// Decodes a 2xx body with `read`; a body that does not decode is a parsingError.
template <typename T, typename Read>
MimoLiveRestClient::Outcome<T> decoded(const MimoLiveRestClient::Outcome<QByteArray>& fetched, Read read)
{
    if (const auto* error = std::get_if<ApiError>(&fetched)) return *error;
    // Turns a reader's exception into a value, because this runs inside a Qt slot and exceptions
    // must not pass through Qt's signal delivery.
    try {
        return read(std::get<QByteArray>(fetched));
    } catch (const std::exception& error) {
        logLine(QStringLiteral("mimoLive error ") + QString::fromUtf8(error.what()));
        return ApiError::parsing(QString::fromUtf8(error.what()));
    }
}

} // namespace

MimoLiveRestClient::MimoLiveRestClient(Settings settings, QObject* parent)
    : ObservableObject(parent), settings_(std::move(settings)), loader_(new QNetworkAccessManager(this))
{
}

MimoLiveRestClient::~MimoLiveRestClient() = default;

std::optional<QUrl> MimoLiveRestClient::url(const AnyRequest& request) const
{
    const auto tail = path(request);
    if (!tail) return std::nullopt;
    const QString host = settings_.host ? settings_.host() : QStringLiteral("localhost");
    const int port = settings_.port ? settings_.port() : 8989;
    if (port < 1 || port > 65535 || host.isEmpty()) return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host, QUrl::StrictMode);
    url.setPort(port);
    // The tail is already encoded: strict mode keeps its escapes, where decoded mode would turn
    // %20 into %2520.
    url.setPath(QStringLiteral("/api/v1") + *tail, QUrl::StrictMode);
    // Strict parsing leaves no usable host when the setting is malformed, for example when it
    // holds a slash, so such a setting ends here.
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
    return url;
}

void MimoLiveRestClient::fetch(const AnyRequest& request, std::function<void(Outcome<QByteArray>)> done)
{
    const auto target = url(request);
    if (!target) {
        logLine(QStringLiteral("mimoLive request not made: the host, port or ids do not form a URL"));
        done(ApiError::of(ApiError::Kind::unknown));
        return;
    }
    logLine(QStringLiteral("Requesting ") + target->toString(QUrl::FullyEncoded));
    QNetworkRequest built(*target);
    built.setTransferTimeout(requestTimeoutMs);
    QNetworkReply* reply = loader_->get(built);
    ++inFlight_;
    auto body = std::make_shared<QByteArray>();
    auto tooLarge = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, body, tooLarge] {
        if (*tooLarge) return;
        // Counts the waiting bytes before reading them, so the body never grows past 4194304
        // bytes. The flag must be set before abort(), which emits finished(), whose handler tests
        // it.
        if (body->size() + reply->bytesAvailable() > maximumReplySize) {
            *tooLarge = true;
            reply->abort();
            return;
        }
        *body += reply->readAll();
    });
    // The client is the context object: Qt drops this connection when the client is destroyed, and
    // done is then not called. That lets refresh() capture the client in its callbacks.
    QObject::connect(reply, &QNetworkReply::finished, this, [this, reply, body, tooLarge, done = std::move(done)] {
        --inFlight_;
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Tested before the status, because an oversized reply may already have brought a 200 and
        // would otherwise pass as a success with a cut-off body.
        if (*tooLarge) {
            logLine(QStringLiteral("mimoLive reply larger than %1 bytes dropped").arg(maximumReplySize));
            done(ApiError::of(ApiError::Kind::noResults));
            return;
        }
        if (!status.isValid()) {
            // No HTTP answer at all: refused, timed out, not reachable.
            done(ApiError::of(reply->error() == QNetworkReply::NoError ? ApiError::Kind::noResults : ApiError::Kind::unknown));
            return;
        }
        const int code = status.toInt();
        if (code >= 200 && code <= 299) {
            if (body->size() + reply->bytesAvailable() <= maximumReplySize) *body += reply->readAll();
            done(*body);
        } else if (code == 401) {
            done(ApiError::of(ApiError::Kind::unauthorized));
        } else {
            done(ApiError::server(code));
        }
    });
}

void MimoLiveRestClient::requestDocuments(std::function<void(Outcome<std::vector<DocumentPtr>>)> done)
{
    // Here and in requestLayerSets() done must hold a function, since calling an empty
    // std::function throws; requestRecall() and request() accept an empty one.
    fetch(Documents{}, [done = std::move(done)](const Outcome<QByteArray>& fetched) {
        done(decoded<std::vector<DocumentPtr>>(fetched, [](const QByteArray& body) {
            std::vector<DocumentPtr> made;
            for (auto& record : MimoLive::Reply::documents(body))
                made.push_back(std::make_shared<Document>(record.id, record.attributes, record.relationships));
            return made;
        }));
    });
}

void MimoLiveRestClient::requestLayerSets(const QString& documentId,
                                          std::function<void(Outcome<std::vector<Document::LayerSet>>)> done)
{
    fetch(LayerSets{documentId}, [done = std::move(done)](const Outcome<QByteArray>& fetched) {
        done(decoded<std::vector<Document::LayerSet>>(fetched, &MimoLive::Reply::layerSets));
    });
}

void MimoLiveRestClient::requestRecall(const RecallLayerSet& recall, std::function<void(Outcome<Document::LayerSet>)> done)
{
    fetch(recall, [done = std::move(done)](const Outcome<QByteArray>& fetched) {
        const auto outcome = decoded<Document::LayerSet>(fetched, &MimoLive::Reply::recalledLayerSet);
        if (done) done(outcome);
    });
}

void MimoLiveRestClient::request(const RequestType& request, std::function<void(bool)> done)
{
    // True needs a 2xx answer whose body also reads as a layer set; a 2xx with any other body is
    // reported as false.
    requestRecall(std::get<RecallLayerSet>(request), [done = std::move(done)](const Outcome<Document::LayerSet>& outcome) {
        if (done) done(std::holds_alternative<Document::LayerSet>(outcome));
    });
}

void MimoLiveRestClient::refresh()
{
    // mimoLive runs only on another operating system, so there is no local program to look
    // for first: the host the user set is asked directly, and none is asked before they set one.
    if (settings_.configured && !settings_.configured()) return;
    requestDocuments([this](const Outcome<std::vector<DocumentPtr>>& outcome) {
        const auto* list = std::get_if<std::vector<DocumentPtr>>(&outcome);
        if (!list) return;
        // Publishes the new documents before their layer sets are fetched; refreshLayerSets()
        // fills the same objects through the shared pointers.
        documents = *list;
        refreshLayerSets(*list);
    });
}

// Takes the first document off the list and, once it is answered, calls itself with the rest. With
// A, B and C, B is asked only after A has answered or failed; an empty list ends the chain.
void MimoLiveRestClient::refreshLayerSets(std::vector<DocumentPtr> remaining)
{
    if (remaining.empty()) return;
    const DocumentPtr document = remaining.front();
    remaining.erase(remaining.begin());
    // The captured pointer keeps the document alive until its answer, even when a later refresh()
    // has replaced the published list.
    requestLayerSets(document->id, [this, document, remaining = std::move(remaining)](
                                       const Outcome<std::vector<Document::LayerSet>>& outcome) mutable {
        if (const auto* sets = std::get_if<std::vector<Document::LayerSet>>(&outcome)) document->layerSets = *sets;
        else logLine(std::get<ApiError>(outcome).text());
        refreshLayerSets(std::move(remaining));
    });
}

} // namespace vantle
