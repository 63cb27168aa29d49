#include "recording-service/ServiceDelegate.h"

#include "platform/core/Log.h"
#include "recording-service/Reelkeep.h"
#include "recording-service/ReelkeepProtocol.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QFileInfo>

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
            if (session->owner() == name) session->callerGone();
    });
}

bool ServiceDelegate::prepareFolder(QString* error)
{
    const QString path = QDir::temp().filePath(QStringLiteral("%1-%2").arg(QLatin1String(ReelkeepProtocol::serviceName)).arg(::getuid()));
    ::mkdir(QFile::encodeName(path).constData(), 0700);
    struct stat info {};
    // Someone else's folder (or a link planted there) would let them read the recordings.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
        if (error) *error = QStringLiteral("Cannot use the temporary folder ") + path;
        return false;
    }
    ::chmod(QFile::encodeName(path).constData(), 0700);
    folder_ = QDir(path);
    // No session outlives the process, so every movie here is an orphan.
    for (const QFileInfo& file : folder_.entryInfoList({QStringLiteral("*.mov")}, QDir::Files | QDir::Hidden))
        QFile::remove(file.filePath());
    return true;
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
    connect(session, &Reelkeep::closed, this, [this, session, path] { remove(session, path); });
    if (!caller.isEmpty()) {
        watcher_->addWatchedService(caller);
        // The caller may have left before the watch was in place.
        if (!bus.interface()->isServiceRegistered(caller).value()) session->callerGone();
    }
    return QDBusObjectPath(path);
}

void ServiceDelegate::remove(Reelkeep* session, const QString& path)
{
    QDBusConnection::sessionBus().unregisterObject(path);
    session->deleteLater();
}

} // namespace vantle
