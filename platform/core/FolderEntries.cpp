#include "platform/core/FolderEntries.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vantle {

void removeTree(int parent, const char* name)
{
    const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) {
        ::unlinkat(parent, name, 0);
        return;
    }
    DIR* stream = ::fdopendir(folder);
    if (!stream) {
        ::close(folder);
        return;
    }
    std::vector<QByteArray> subfolders;
    while (const dirent* entry = ::readdir(stream)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        if (entry->d_type == DT_DIR) {
            subfolders.emplace_back(entry->d_name);
        } else if (::unlinkat(::dirfd(stream), entry->d_name, 0) != 0 && (errno == EISDIR || errno == EPERM)) {
            subfolders.emplace_back(entry->d_name);
        }
    }
    for (const QByteArray& subfolder : subfolders) removeTree(::dirfd(stream), subfolder.constData());
    ::closedir(stream);
    ::unlinkat(parent, name, AT_REMOVEDIR);
}
bool namesDescriptor(int folder, const char* name, int fd)
{
    struct stat byName, held;
    return ::fstatat(folder, name, &byName, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &held) == 0 &&
           byName.st_dev == held.st_dev && byName.st_ino == held.st_ino;
}

void removeUnlocked(const QString& path, const std::function<bool(const char* name)>& isCandidate)
{
    const int folder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    DIR* stream = ::fdopendir(folder);
    if (!stream) {
        ::close(folder);
        return;
    }
    std::vector<QByteArray> candidates;
    while (const dirent* entry = ::readdir(stream))
        if (isCandidate(entry->d_name)) candidates.emplace_back(entry->d_name);
    for (const QByteArray& name : candidates) {
        const int fd = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && namesDescriptor(folder, name.constData(), fd))
            removeTree(folder, name.constData());
        ::close(fd);
    }
    ::closedir(stream);
}

bool syncFolder(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

} // namespace vantle
