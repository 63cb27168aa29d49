#include "streamdeck-plugin/CommandURLOpener.h"

#include "app/control/ApplicationBus.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QProcess>
#include <QVariantMap>

namespace vantle {

CommandURLOpener::CommandURLOpener(QDBusConnection bus, QString busName) : bus_(std::move(bus)), busName_(std::move(busName)) {}

void CommandURLOpener::open(const QString& urlText) const
{
    if (!bus_.isConnected()) {
        if (!QProcess::startDetached(QStringLiteral("xdg-open"), {urlText}))
            log(QStringLiteral("Could not hand %1 to Vantle: there is no session bus, and no xdg-open (Debian package "
                               "xdg-utils) to open it with")
                    .arg(urlText),
                SystemColor::red);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(busName_, ApplicationBus::objectPath,
                                                       ApplicationBus::applicationInterface, QStringLiteral("Open"));
    // No platform data: without an activation token the application stays where it is.
    call.setArguments({QStringList{urlText}, QVariantMap()});
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call));
    // The answer may come after the opener is gone: the line is written without it.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [urlText](QDBusPendingCallWatcher* done) {
        if (done->isError())
            ConnectionLogger().log(QStringLiteral("Could not hand %1 to Vantle: %2").arg(urlText, done->error().message()), SystemColor::red);
        done->deleteLater();
    });
}

} // namespace vantle
