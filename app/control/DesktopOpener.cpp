#include "app/control/DesktopOpener.h"

#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"

#include <QDesktopServices>

namespace vantle {

namespace {
DesktopOpener::FailurePresenter& presenter()
{
    static DesktopOpener::FailurePresenter installed;
    return installed;
}
} // namespace

bool DesktopOpener::open(const QUrl& url)
{
    if (QDesktopServices::openUrl(url)) return true;
    const QString message = failureMessage(url);
    logLine(QStringLiteral("DesktopOpener: ") + message);
    if (presenter()) presenter()(message);
    return false;
}

QString DesktopOpener::failureMessage(const QUrl& url)
{
    return QStringLiteral("Nothing on this desktop could open \u201c%1\u201d: opening addresses needs xdg-open "
                          "(Debian package xdg-utils).")
        .arg(logExcerpt(url.toDisplayString()));
}

void DesktopOpener::setFailurePresenter(FailurePresenter installed) { presenter() = std::move(installed); }

} // namespace vantle
