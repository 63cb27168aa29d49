#include "app/sources/BrowserWindowSharing.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QPointer>
#include <QWindow>

namespace vantle {

std::optional<QString> BrowserWindowSharing::identifierFromAnswer(const QByteArray& answer)
{
    QString id = QString::fromUtf8(answer).trimmed();
    if (id.endsWith(QLatin1String(".desktop"))) id.chop(8);
    // One desktop-entry id, nothing else: no path, no blanks.
    if (id.isEmpty() || id.contains(QLatin1Char('/')) || id.contains(QLatin1Char(' '))) return std::nullopt;
    return id;
}

std::optional<QString> BrowserWindowSharing::defaultBrowserIdentifier()
{
    QProcess process;
    process.start(QStringLiteral("xdg-settings"), {QStringLiteral("get"), QStringLiteral("default-web-browser")});
    if (!process.waitForFinished(3000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(1000);
        return std::nullopt;
    }
    return identifierFromAnswer(process.readAllStandardOutput().left(4096));
}

void BrowserWindowSharing::open(const QUrl& url)
{
    // Only web pages go to the browser: anything else would run whatever handles it.
    if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) return;
    QDesktopServices::openUrl(url);
}

void BrowserWindowSharing::keepOurWindowInFront(const std::function<void()>& work)
{
    QPointer<QWindow> ours = QGuiApplication::focusWindow();
    work();
    if (ours) ours->requestActivate();
}

} // namespace vantle
