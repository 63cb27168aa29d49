/*
 * Logs the launch and the URLs it is given, and listens to the Qt application for activation and
 * quitting, whose handlers are empty.
 */
#include "app/shell/AppDelegate.h"

#include "platform/core/Log.h"

#include <QGuiApplication>

namespace vantle {

AppDelegate::AppDelegate()
{
    // The application object has to exist already: without a QGuiApplication the cast gives null
    // and neither signal is connected.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) applicationDidBecomeActive();
        });
        connect(app, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
    }
}

void AppDelegate::applicationDidFinishLaunching() { logLine(QStringLiteral("AppDelegate: launch finished")); }

void AppDelegate::applicationDidBecomeActive() {}

void AppDelegate::open(const QList<QUrl>& urls)
{
    for (const QUrl& url : urls) logLine(QStringLiteral("AppDelegate: open ") + url.toString(QUrl::FullyEncoded));
}

void AppDelegate::applicationWillTerminate() {}

} // namespace vantle
