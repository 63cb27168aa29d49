#include "platform/core/TemporarySibling.h"

#include "platform/core/FolderEntries.h"
#include "platform/core/LockSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vantle {

namespace {
constexpr int suffixLength = 6;
constexpr char suffixCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::runtime_error failure(const char* what, const QString& target)
{
    return std::runtime_error(QStringLiteral("%1 %2: %3").arg(QString::fromLatin1(what), target,
                                                              QString::fromLocal8Bit(std::strerror(errno)))
                                  .toStdString());
}

QByteArray prefixFor(const QString& target) { return QFile::encodeName(QStringLiteral(".") + QFileInfo(target).fileName() + QLatin1Char('.')); }

bool isSuffix(const char* suffix)
{
    if (std::strlen(suffix) != suffixLength) return false;
    for (const char* c = suffix; *c; ++c)
        if (!std::strchr(suffixCharacters, *c)) return false;
    return true;
}

bool isTemporaryName(const char* name, const QByteArray& prefix)
{
    return std::strncmp(name, prefix.constData(), size_t(prefix.size())) == 0 && isSuffix(name + prefix.size());
}

// ".<target's name>.<suffix>" for any target.
bool isAnyTemporaryName(const char* name)
{
    const size_t length = std::strlen(name);
    return length > suffixLength + 2 && name[0] == '.' && name[length - suffixLength - 1] == '.' &&
           isSuffix(name + length - suffixLength);
}

} // namespace

TemporarySibling::TemporarySibling(const QString& target, Kind kind, mode_t mode) : kind_(kind)
{
    removeStale(target);
    const QByteArray base = QFile::encodeName(QFileInfo(target).absolutePath() + QLatin1Char('/')) + prefixFor(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        path_ = base;
        for (int i = 0; i < suffixLength; ++i)
            path_ += suffixCharacters[QRandomGenerator::global()->bounded(int(sizeof suffixCharacters - 1))];
        if (kind == Kind::File) {
            fd_ = ::open(path_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        } else if (::mkdir(path_.constData(), 0700) == 0) {
            fd_ = ::open(path_.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd_ < 0) {
                const int error = errno;
                ::rmdir(path_.constData());
                errno = error;
            }
        }
        if (fd_ < 0) {
            if (errno == EEXIST) continue;
            break;
        }
        // Another writer's clean-up may have taken it between its making and its locking.
        // Where the file system takes no locks, no clean-up removes it either (it takes
        // only what it could lock).
        const bool locked = ::flock(fd_, LOCK_EX) == 0 || locksUnsupported(errno);
        if (locked && namesDescriptor(AT_FDCWD, path_.constData(), fd_)) return;
        ::close(fd_);
        fd_ = -1;
        errno = EEXIST;
    }
    throw failure(kind == Kind::File ? "Cannot create a temporary file beside" : "Cannot create a temporary folder beside",
                  target);
}

TemporarySibling::~TemporarySibling()
{
    if (fd_ < 0) return;
    if (!renamed_) {
        if (kind_ == Kind::Folder) removeEntries(fd_);
        // Only while the name still is this temporary's.
        if (namesDescriptor(AT_FDCWD, path_.constData(), fd_))
            ::unlinkat(AT_FDCWD, path_.constData(), kind_ == Kind::Folder ? AT_REMOVEDIR : 0);
    }
    ::close(fd_);   // drops the lock only once nothing is left to find
}

void TemporarySibling::removeStale(const QString& target)
{
    const QByteArray prefix = prefixFor(target);
    // A writer still alive holds its lock; one that died holds nothing.
    removeUnlocked(QFileInfo(target).absolutePath(), [&](const char* name) { return isTemporaryName(name, prefix); });
}

void TemporarySibling::removeStaleIn(const QString& folder) { removeUnlocked(folder, isAnyTemporaryName); }

} // namespace vantle
