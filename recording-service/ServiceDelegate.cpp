#include "recording-service/ServiceDelegate.h"

#include "platform/core/Log.h"
#include "platform/core/RecordingsFolder.h"
#include "platform/core/StateFolder.h"
#include "platform/dispatch/SerialQueue.h"
#include "recording-service/Reelkeep.h"
#include "recording-service/ReelkeepProtocol.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QDateTime>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle {

ServiceDelegate::ServiceDelegate(MovieWriter::VideoCodec codec, QObject* parent)
    : QObject(parent), codec_(codec),
      watcher_(new QDBusServiceWatcher(this))
{
    watcher_->setConnection(QDBusConnection::sessionBus());
    watcher_->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString& name) {
        watcher_->removeWatchedService(name);
        for (auto* session : findChildren<Reelkeep*>(Qt::FindDirectChildrenOnly))
            if (session->owner() == name) callerGone(session);
    });
}

bool ServiceDelegate::prepareFolder(QString* error)
{
    // Movies can be long: a folder in RAM (as the temporary folder may be) would hold them
    // in memory and lose them with the machine.
    const QString state = StateFolder::path();
    QDir().mkpath(state);
    const QString path = QDir(state).filePath(QLatin1String(ReelkeepProtocol::serviceName));
    ::mkdir(QFile::encodeName(path).constData(), 0700);
    struct stat info {};
    // Someone else's folder (or a link planted there) would let them read the recordings.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
        if (error) *error = QStringLiteral("Cannot use the folder ") + path;
        return false;
    }
    ::chmod(QFile::encodeName(path).constData(), 0700);
    folder_ = QDir(path);
    // The folder is shared by every session of this user; only the one holding the lock
    // may take movies from it, so a service of another session never takes a movie that
    // is still being written. The kernel lets go of the lock when its holder dies.
    lock_ = ::open(QFile::encodeName(folder_.filePath(QStringLiteral(".lock"))).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock_ < 0 || ::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
        logLine(QStringLiteral("Another recording service uses ") + path + QStringLiteral(": its movies stay"));
        return true;
    }
    // No session outlives the process, so every movie here now was left by a run that
    // ended before its recorder took it (a crash, a failed copy). Copying them can take
    // long; the caller that started this service must not wait for it, so it runs beside
    // the sessions, on the movies listed before any session could add one.
    ownsMovies_ = true;
    recoverBeside(folder_.entryInfoList({QStringLiteral("*.mov")}, QDir::Files | QDir::Hidden),
                  folder_.entryInfoList({QStringLiteral("*.mov") + QString::fromLatin1(Reelkeep::discardedSuffix)},
                                        QDir::Files | QDir::Hidden));
    return true;
}

void ServiceDelegate::recoverBeside(QFileInfoList leftovers, QFileInfoList discarded)
{
    if (!recoveries_) recoveries_ = std::make_unique<SerialQueue>(QStringLiteral("Reelkeep recovery"));
    ++pendingRecoveries_;
    recoveries_->async([this, leftovers = std::move(leftovers), discarded = std::move(discarded)] {
        recoverMovies(leftovers);
        forgetDiscarded(discarded);
        // Counted back on the main thread; dropped when this object is gone by then.
        QMetaObject::invokeMethod(this, [this] {
            --pendingRecoveries_;
            if (isIdle()) emit becameIdle();
        }, Qt::QueuedConnection);
    });
}

void ServiceDelegate::callerGone(Reelkeep* session)
{
    // Nobody is left to take the movie: it goes to the user now, not at the next start.
    const QString movie = session->callerGone();
    if (ownsMovies_ && !movie.isEmpty() && QFileInfo::exists(movie)) recoverBeside({QFileInfo(movie)});
}

void ServiceDelegate::recoverMovies(const QFileInfoList& leftovers)
{
    // Each goes to the user under a name that says what happened, and stays here until a
    // verified copy exists.
    const QString recordings = RecordingsFolder::path();
    for (const QFileInfo& file : leftovers) {
        if (file.size() == 0) {
            QFile::remove(file.filePath());   // nothing was ever written to it
            continue;
        }
        const QString name = QStringLiteral("Vantle Recording - ") +
                             file.lastModified().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")) + QStringLiteral(" (recovered).mov");
        QString why;
        const auto copied = RecordingsFolder::copyInto(file.filePath(), QDir(recordings).filePath(name), false, &why);
        if (!copied) {
            logLine(QStringLiteral("Cannot recover ") + file.filePath() + QStringLiteral(": ") + why);
            continue;
        }
        QFile::remove(file.filePath());
        logLine(QStringLiteral("Recovered ") + file.filePath() + QStringLiteral(" to ") + *copied);
    }
}

void ServiceDelegate::forgetDiscarded(const QFileInfoList& discarded)
{
    // Recordings their users deleted stay a week, as a temporary folder would keep them,
    // so that a deletion regretted at once can still be undone by hand; then they go.
    const QDateTime weekAgo = QDateTime::currentDateTime().addDays(-7);
    for (const QFileInfo& file : discarded)
        if (file.lastModified() < weekAgo && QFile::remove(file.filePath()))
            logLine(QStringLiteral("Removed the discarded recording ") + file.filePath());
}

ServiceDelegate::~ServiceDelegate()
{
    // The sessions finish their movies first: until they have, the folder is still ours.
    qDeleteAll(findChildren<Reelkeep*>(Qt::FindDirectChildrenOnly));
    recoveries_.reset();   // finishes what was queued, then joins
    if (lock_ >= 0) ::close(lock_);
}

bool ServiceDelegate::listen(QString* error)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        if (error) *error = QStringLiteral("No session bus");
        return false;
    }
    if (!bus.registerObject(QString::fromLatin1(ReelkeepProtocol::objectPath), this, QDBusConnection::ExportScriptableSlots)) {
        if (error) *error = QStringLiteral("Cannot export the service object");
        return false;
    }
    if (!bus.registerService(QString::fromLatin1(ReelkeepProtocol::serviceName))) {
        if (error) *error = QStringLiteral("Cannot take the name ") + QLatin1String(ReelkeepProtocol::serviceName) +
                            QStringLiteral(": ") + bus.lastError().message();
        return false;
    }
    return true;
}

QDBusObjectPath ServiceDelegate::OpenSession()
{
    const QString caller = calledFromDBus() ? message().service() : QString();
    const QString path = QStringLiteral("%1/session/%2").arg(QLatin1String(ReelkeepProtocol::objectPath)).arg(nextSession_++);
    auto* session = new Reelkeep(caller, folder_, codec_, this);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(path, session, QDBusConnection::ExportScriptableSlots)) {
        delete session;
        sendErrorReply(QDBusError::Failed, QStringLiteral("Cannot export the recording session"));
        return {};
    }
    sessions_.insert(session);
    connect(session, &Reelkeep::closed, this, [this, session, path] { remove(session, path); });
    if (!caller.isEmpty()) {
        watcher_->addWatchedService(caller);
        // The caller may have left before the watch was in place.
        if (!bus.interface()->isServiceRegistered(caller).value()) callerGone(session);
    }
    return QDBusObjectPath(path);
}

void ServiceDelegate::remove(Reelkeep* session, const QString& path)
{
    // A session closed by its caller may still hear that the caller left: it goes once.
    if (sessions_.erase(session) == 0) return;
    QDBusConnection::sessionBus().unregisterObject(path);
    session->deleteLater();
    if (isIdle()) emit becameIdle();
}

void ServiceDelegate::endAllSessions()
{
    const std::unordered_set<Reelkeep*> open = sessions_;
    for (auto* session : open) callerGone(session);
}

} // namespace vantle
