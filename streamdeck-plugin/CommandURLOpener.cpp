/*
 * Sends command URLs one at a time through a queue held in a shared Calls object. open() adds to
 * the queue and starts it when idle; after that, the answer to one call sends the next. The queue
 * stops itself when nothing waits.
 */
#include "streamdeck-plugin/CommandURLOpener.h"

#include "app/control/ApplicationBus.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QProcess>
#include <QVariantMap>

namespace vantle {

CommandURLOpener::CommandURLOpener(QDBusConnection bus, QString busName)
    : calls_(std::make_shared<Calls>(Calls{std::move(bus), std::move(busName), {}, false}))
{
}

void CommandURLOpener::open(const QString& urlText) const
{
    if (!calls_->bus.isConnected()) {
        if (!QProcess::startDetached(QStringLiteral("xdg-open"), {urlText}))
            log(QStringLiteral("Could not hand %1 to Vantle: there is no session bus, and no xdg-open (Debian package "
                               "xdg-utils) to open it with")
                    .arg(urlText),
                SystemColor::red);
        return;
    }
    // With a call for A unanswered, B only joins the queue here; the answer to A then sends B.
    calls_->waiting.push_back(urlText);
    if (!calls_->inFlight) sendNext(calls_);
}

void CommandURLOpener::sendNext(const std::shared_ptr<Calls>& calls)
{
    if (calls->waiting.empty()) {
        // open() starts the queue only while this is false, so it must be cleared here or later
        // URLs would wait for good.
        calls->inFlight = false;
        return;
    }
    const QString urlText = calls->waiting.front();
    calls->waiting.pop_front();
    calls->inFlight = true;
    QDBusMessage call = QDBusMessage::createMethodCall(calls->busName, ApplicationBus::objectPath,
                                                       ApplicationBus::applicationInterface, QStringLiteral("Open"));
    // No platform data: without an activation token the application stays where it is.
    call.setArguments({QStringList{urlText}, QVariantMap()});
    auto* watcher = new QDBusPendingCallWatcher(calls->bus.asyncCall(call));
    // The answer may come after the opener is gone: the calls' state lives on with it.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [calls, urlText](QDBusPendingCallWatcher* done) {
        // A failed call is logged through a temporary logger, since the opener itself may be gone,
        // and the queue then moves on to the next URL.
        if (done->isError())
            ConnectionLogger().log(QStringLiteral("Could not hand %1 to Vantle: %2").arg(urlText, done->error().message()), SystemColor::red);
        done->deleteLater();
        sendNext(calls);
    });
}

} // namespace vantle
