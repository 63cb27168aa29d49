#include "app/output/RecordingServiceStarter.h"

#include "platform/core/DetachedProcess.h"
#include "platform/core/LockSupport.h"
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

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace vantle::output {

namespace {

constexpr const char* kProgramName = "Reelkeep";

// The service writes its own lines; ours are the application's log, which they would only
// muddle. The start that launches the service begins the file afresh.
QString serviceLogPath()
{
    return StateFolder::path() + QStringLiteral("/vantle-kestrune/recording-service.log");
}

// The log, opened without cutting it short, and locked by this start; -1 when it cannot
// be opened, or with `busy` set when another start (of this program or another) holds it
// while its service comes up. A file system that takes no locks gives the file unlocked.
int lockLog(const QString& log, bool* busy)
{
    *busy = false;
    if (!QDir().mkpath(QFileInfo(log).absolutePath())) return -1;
    const int fd = ::open(QFile::encodeName(log).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    int locked;
    while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {}
    if (locked == 0 || locksUnsupported(errno)) return fd;
    *busy = errno == EWOULDBLOCK;
    ::close(fd);
    return -1;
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

void RecordingServiceStarter::ensure(QObject* context, int timeoutMs, std::function<void(const QString& error)> ready,
                                     const QString& program)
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
    if (program.isEmpty()) {
        ready(QStringLiteral("Cannot record: the recording service is not installed (no %1 beside %2 or in its libexec folder).")
                  .arg(QLatin1String(kProgramName), QCoreApplication::applicationDirPath()));
        return;
    }

    // One start launches the service: the one that takes the lock on its log, held until
    // the service answers or the deadline passes. Another start meanwhile only waits.
    const QString log = serviceLogPath();
    bool busy = false;
    struct Pending {
        std::function<void(const QString&)> ready;
        int lock = -1;
        void release()
        {
            if (lock >= 0) ::close(std::exchange(lock, -1));
        }
        ~Pending() { release(); }
    };
    auto pending = std::make_shared<Pending>();
    pending->ready = std::move(ready);
    pending->lock = lockLog(log, &busy);

    // Whichever comes first, the name's owner or the deadline, answers; the other is ignored.
    // (The watcher keeps its connections: the bus connection learns of its end through
    // them, and would otherwise reach for it after it is gone.)
    auto* watcher = new QDBusServiceWatcher(name, bus, QDBusServiceWatcher::WatchForRegistration, context);
    auto* deadline = new QTimer(watcher);
    deadline->setSingleShot(true);
    auto answer = [watcher, pending](const QString& error) {
        watcher->deleteLater();
        pending->release();
        if (auto once = std::exchange(pending->ready, {})) once(error);
    };
    QObject::connect(watcher, &QDBusServiceWatcher::serviceRegistered, watcher, [answer] { answer({}); });
    QObject::connect(deadline, &QTimer::timeout, watcher, [answer, program] {
        answer(QStringLiteral("Cannot record: the recording service %1 did not start; see %2.").arg(program, serviceLogPath()));
    });
    deadline->start(timeoutMs);

    // It may have taken the name since the first look: started by the start that held
    // the lock before us, or the one holding it now.
    if (busy || interface->isServiceRegistered(name)) {
        if (interface->isServiceRegistered(name)) answer({});
        return;
    }
    const bool logged = pending->lock >= 0 && ::ftruncate(pending->lock, 0) == 0;
    logLine(QStringLiteral("Starting the recording service ") + program);
    // It outlives us, as a service does, and is given none of our descriptors.
    QString failure;
    if (!DetachedProcess::start(program, {}, logged ? log : QString(), &failure)) {
        answer(QStringLiteral("Cannot record: the recording service %1 could not be started: %2").arg(program, failure));
        return;
    }
    if (interface->isServiceRegistered(name)) answer({});
}

} // namespace vantle::output
