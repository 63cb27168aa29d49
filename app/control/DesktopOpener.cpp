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

DesktopOpener::Opener& opener()
{
    static DesktopOpener::Opener installed;
    return installed;
}
} // namespace

bool DesktopOpener::open(const QUrl& url)
{
    if (opener() ? opener()(url) : QDesktopServices::openUrl(url)) return true;
    const QString message = failureMessage(url);
    logLine(QStringLiteral("DesktopOpener: ") + message);
    if (presenter()) presenter()(message);
    return false;
}

QString DesktopOpener::failureMessage(const QUrl& url)
{
    const QString needs = QStringLiteral("Opening addresses needs xdg-open (Debian package xdg-utils).");
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("mailto"))
        return QStringLiteral("No mail program opened. Write to %1 yourself. ").arg(logExcerpt(url.path())) + needs;
    if (scheme == QLatin1String("https") || scheme == QLatin1String("http"))
        return QStringLiteral("No web browser opened. Open this address in a browser: %1. ")
                   .arg(logExcerpt(url.toDisplayString())) + needs;
    return QStringLiteral("Nothing on this desktop could open \u201c%1\u201d. ").arg(logExcerpt(url.toDisplayString())) + needs;
}

void DesktopOpener::setOpener(Opener installed) { opener() = std::move(installed); }

void DesktopOpener::setFailurePresenter(FailurePresenter installed) { presenter() = std::move(installed); }

} // namespace vantle
