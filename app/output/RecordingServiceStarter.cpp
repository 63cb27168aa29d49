#include "app/output/RecordingServiceStarter.h"

#include "platform/core/DetachedProcess.h"
#include "platform/core/Log.h"
#include "platform/core/StateFolder.h"
#include "recording-service/ReelkeepProtocol.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace vantle::output {

namespace {

constexpr const char* kProgramName = "Reelkeep";

// The service writes its own lines; ours are the application's log, which they would only
// muddle. Each start begins the file afresh.
QString serviceLogPath()
{
    return StateFolder::path() + QStringLiteral("/vantle-kestrune/recording-service.log");
}

bool reachable(QDBusConnectionInterface& bus, const QString& name)
{
    if (bus.isServiceRegistered(name)) return true;
    const QDBusReply<QStringList> activatable = bus.activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(name);
}

} // namespace

QString RecordingServiceStarter::executable()
{
    const QDir app(QCoreApplication::applicationDirPath());
    for (const QString& candidate :
         {app.filePath(QString::fromLatin1(kProgramName)), app.filePath(QStringLiteral("../libexec/") + QLatin1String(kProgramName))})
        if (QFileInfo(candidate).isExecutable()) return QFileInfo(candidate).canonicalFilePath();
    return {};
}

void RecordingServiceStarter::ensure(QObject* context, int timeoutMs, std::function<void(const QString& error)> ready)
{
    const QString name = QString::fromLatin1(ReelkeepProtocol::serviceName);
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusConnectionInterface* interface = bus.isConnected() ? bus.interface() : nullptr;
    if (!interface) {
        ready(QStringLiteral("Cannot record: there is no session bus to reach the recording service on."));
        return;
    }
    if (reachable(*interface, name)) {
        ready({});
        return;
    }
    const QString program = executable();
    if (program.isEmpty()) {
        ready(QStringLiteral("Cannot record: the recording service is not installed (no %1 beside %2 or in its libexec folder).")
                  .arg(QLatin1String(kProgramName), QCoreApplication::applicationDirPath()));
        return;
    }

    // Whichever comes first, the name's owner or the deadline, answers; the other is ignored.
    auto done = std::make_shared<std::function<void(const QString&)>>(std::move(ready));
    auto* watcher = new QDBusServiceWatcher(name, bus, QDBusServiceWatcher::WatchForRegistration, context);
    auto* deadline = new QTimer(watcher);
    deadline->setSingleShot(true);
    auto answer = [watcher, done](const QString& error) {
        watcher->deleteLater();
        watcher->disconnect();
        if (auto once = std::exchange(*done, {})) once(error);
    };
    QObject::connect(watcher, &QDBusServiceWatcher::serviceRegistered, watcher, [answer] { answer({}); });
    QObject::connect(deadline, &QTimer::timeout, watcher, [answer, program] {
        answer(QStringLiteral("Cannot record: the recording service %1 did not start; see %2.").arg(program, serviceLogPath()));
    });
    deadline->start(timeoutMs);

    const QString log = serviceLogPath();
    QFile fresh(log);
    const bool logged = QDir().mkpath(QFileInfo(log).absolutePath()) && fresh.open(QIODevice::WriteOnly | QIODevice::Truncate);
    fresh.close();
    logLine(QStringLiteral("Starting the recording service ") + program);
    // It outlives us, as a service does, and is given none of our descriptors.
    QString failure;
    if (!DetachedProcess::start(program, {}, logged ? log : QString(), &failure)) {
        answer(QStringLiteral("Cannot record: the recording service %1 could not be started: %2").arg(program, failure));
        return;
    }
    // It may have taken the name between the first look and the watcher's start.
    if (interface->isServiceRegistered(name)) answer({});
}

} // namespace vantle::output
