#include "platform/core/InstanceTemporaryFolder.h"

#include "platform/core/FolderEntries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vantle {

namespace {
constexpr char instancePrefix[] = "instance-";

std::runtime_error failure(const QString& what, const QString& path)
{
    return std::runtime_error(
        QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno))).toStdString());
}

// Makes `path` a private folder of this user's, whether it is new or was there before.
void makePrivateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) throw failure(QStringLiteral("Cannot create"), path);
    struct stat st;
    if (::lstat(native.constData(), &st) != 0) throw failure(QStringLiteral("Cannot create"), path);
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        errno = EPERM;
        throw failure(QStringLiteral("Refusing to use"), path);
    }
    if ((st.st_mode & 07777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        throw failure(QStringLiteral("Cannot make private"), path);
}

// This process's folder, made and locked on first use. Its descriptor stays open, and so
// the lock held, until the process ends.
QString instanceFolder()
{
    static std::mutex lock;
    static QString made;
    std::lock_guard guard(lock);
    if (!made.isEmpty()) return made;
    const QString root = InstanceTemporaryFolder::root();
    QDir().mkpath(QFileInfo(root).absolutePath());   // a cache folder may not exist yet
    makePrivateFolder(root);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = QDir(root).filePath(QLatin1String(instancePrefix) +
                                                 QString::number(QRandomGenerator::global()->generate64(), 36));
        const QByteArray native = QFile::encodeName(path);
        if (::mkdir(native.constData(), 0700) != 0) {
            if (errno == EEXIST) continue;
            throw failure(QStringLiteral("Cannot create"), path);
        }
        const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) throw failure(QStringLiteral("Cannot open"), path);
        // Another instance starting up may have taken it for abandoned before it was locked.
        if (::flock(fd, LOCK_EX) == 0 && namesDescriptor(AT_FDCWD, native.constData(), fd)) {
            made = path;
            return made;
        }
        ::close(fd);
    }
    throw failure(QStringLiteral("Cannot create a folder in"), root);
}
} // namespace

QString InstanceTemporaryFolder::root()
{
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
        base = qEnvironmentVariable("XDG_CACHE_HOME");
        if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.cache");
    }
    return QDir(base).filePath(QStringLiteral("vantle-kestrune"));
}

QString InstanceTemporaryFolder::subfolder(const QString& name)
{
    const QString path = QDir(instanceFolder()).filePath(name);
    makePrivateFolder(path);
    return path;
}

void InstanceTemporaryFolder::removeAbandoned()
{
    // A running instance holds its folder locked; the kernel let go of a dead one's.
    removeUnlocked(root(), [](const char* name) { return std::strncmp(name, instancePrefix, sizeof instancePrefix - 1) == 0; });
}

} // namespace vantle
