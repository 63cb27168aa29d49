#include "app/shell/ApplicationService.h"

#include "app/shell/InstanceRequest.h"

#include <QUrl>

namespace vantle {

ApplicationService::ApplicationService(QObject* busObject, Request request)
    : QDBusAbstractAdaptor(busObject), request_(std::move(request))
{
}

void ApplicationService::Activate(const QVariantMap&) { request_({}, {}); }

void ApplicationService::Open(const QStringList& uris, const QVariantMap&)
{
    QStringList paths;
    QStringList urls;
    for (const QString& text : uris) {
        const QUrl url(text, QUrl::StrictMode);
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
        else
            urls.append(text);   // as written: a command is read from its text
    }
    const InstanceRequest kept = InstanceRequest::filtered(paths, urls);
    if (!kept.documentPaths.isEmpty() || !kept.urlTexts.isEmpty()) request_(kept.documentPaths, kept.urlTexts);
}

} // namespace vantle
