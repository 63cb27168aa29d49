#include "platform/core/FolderEntries.h"

#include <QByteArray>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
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

} // namespace vantle
