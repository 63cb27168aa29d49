// Downloads a file that a web-service answer named (a pack's media, a generated
// picture): a plain GET without the account's headers, 60-second time-out. Only HTTPS
// addresses, or plain http addresses on the origin of a web service on this computer, are fetched: an answer cannot
// make the program read a local file or another scheme. The bytes are capped. Main thread.
#pragma once

#include "app/services/ServiceResult.h"
#include "app/services/StudioWebsiteRequest.h"

#include <QByteArray>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace vantle {

class MediaDownload {
public:
    // Whether `url` may be fetched when the service lives at `serviceOrigin`.
    static bool isAllowed(const QUrl& url, const QUrl& serviceOrigin);

    static std::shared_ptr<StudioWebsiteRequest> fetch(QNetworkAccessManager& network, const QUrl& url,
                                                       const QUrl& serviceOrigin, qint64 maximumBytes,
                                                       std::function<void(ServiceResult<QByteArray>)> done);
};

} // namespace vantle
