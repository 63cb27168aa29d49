/*
 * Downloads one file into memory, after checking that its URL may be fetched at all. The request
 * handed back lets the caller cancel, and the network reply reports through the same shared
 * callback. A refused URL is reported before fetch() returns, so callers must be ready for `done`
 * to run that early.
 */
#include "app/services/MediaDownload.h"

#include "app/services/StudioWebsiteClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace vantle {

bool MediaDownload::isAllowed(const QUrl& url, const QUrl& serviceOrigin)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return false;
    // With https the host doesn't matter. In the last test a port that isn't written counts as -1,
    // so an address without a port doesn't match one that spells out 80.
    if (url.scheme() == QLatin1String("https")) return true;
    // Plain http only from a service on this computer, whose own address it is.
    return url.scheme() == serviceOrigin.scheme() && url.host() == serviceOrigin.host() &&
           url.port(-1) == serviceOrigin.port(-1) && StudioWebsiteClient::keepsTrafficPrivate(url);
}

std::shared_ptr<StudioWebsiteRequest> MediaDownload::fetch(QNetworkAccessManager& network, const QUrl& url,
                                                           const QUrl& serviceOrigin, qint64 maximumBytes,
                                                           std::function<void(ServiceResult<QByteArray>)> done)
{
    // Shared, because both the cancellation and the reply's handler need the one callback.
    auto finished = std::make_shared<std::function<void(ServiceResult<QByteArray>)>>(std::move(done));
    auto request = std::make_shared<StudioWebsiteRequest>(
        [finished] { (*finished)(ServiceResult<QByteArray>::cancellation()); });
    if (!isAllowed(url, serviceOrigin)) {
        request->finish();
        (*finished)(ServiceResult<QByteArray>::failure(QStringLiteral("Refused to download %1").arg(url.toString())));
        return request;
    }
    QNetworkRequest outgoing(url);
    outgoing.setTransferTimeout(60'000);
    QNetworkReply* reply = network.get(outgoing);
    request->setReply(reply);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maximumBytes](qint64 received, qint64) {
        if (received > maximumBytes) {
            // Set before abort(), which itself leads to the finished handler that reads it. A file
            // of exactly maximumBytes still passes.
            reply->setProperty("tooLarge", true);
            reply->abort();
        }
    });
    std::weak_ptr<StudioWebsiteRequest> weak = request;
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, weak, url, finished] {
        reply->deleteLater();
        const auto request = weak.lock();
        // A cancelled request, or one that can't be finished any more, reports nothing here.
        if (request && (request->isCancelled() || !request->finish())) return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Tested before the general error, since the abort leaves an error of its own that would
        // hide the reason.
        if (reply->property("tooLarge").toBool())
            return (*finished)(ServiceResult<QByteArray>::failure(QStringLiteral("%1 is too large").arg(url.toString())));
        // A reply without an HTTP status reads as 0 and so counts as failed.
        if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299)
            return (*finished)(ServiceResult<QByteArray>::failure(reply->errorString()));
        (*finished)(ServiceResult<QByteArray>::success(reply->readAll()));
    });
    return request;
}

} // namespace vantle
