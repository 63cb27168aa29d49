#include "platform/core/FolderEntries.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vantle {

namespace {
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The names of the entries of the open folder `folder`, each with whether it is a folder.
std::vector<std::pair<QByteArray, bool>> entriesOf(int folder)
{
    std::vector<std::pair<QByteArray, bool>> entries;
    // A listing of its own, so that the caller's descriptor keeps its offset and stays open.
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* stream = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!stream) {
        if (listing >= 0) ::close(listing);
        return entries;
    }
    while (const dirent* entry = ::readdir(stream)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st;
            isFolder = ::fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        entries.emplace_back(QByteArray(entry->d_name), isFolder);
    }
    ::closedir(stream);
    return entries;
}

// Moves the folder `name` in `from` into `top` under a name of its own there, which it
// returns; empty when it cannot be moved.
QByteArray moveUp(int from, const QByteArray& name, int top, quint64& moved)
{
    for (;;) {
        const QByteArray as = QByteArrayLiteral(".removing.") + QByteArray::number(++moved);
        if (::renameat2(from, name.constData(), top, as.constData(), RENAME_NOREPLACE) == 0) return as;
        if (errno == EEXIST) continue;
        // A file system that cannot promise not to replace: only a free name is taken.
        struct stat st;
        if (errno != EINVAL || ::fstatat(top, as.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT)
            return {};
        if (::renameat(from, name.constData(), top, as.constData()) == 0) return as;
        return {};
    }
}
} // namespace

// Each folder is emptied on its own: its files and links go, and each folder inside it is
// moved up into the top folder, to be emptied in turn. However deep the tree, it takes
// three descriptors at most and no recursion; every step is taken relative to a folder
// held open, never by a path, so a tree renamed meanwhile is still the one emptied and
// nothing outside it is reached. Another file system mounted inside is left alone.
void removeEntries(int top)
{
    struct stat topStatus;
    if (::fstat(top, &topStatus) != 0) return;
    quint64 moved = 0;
    std::vector<QByteArray> pending;   // folders in `top` still to empty
    const auto empty = [&](int folder, bool isTop) {
        for (const auto& [name, isFolder] : entriesOf(folder)) {
            // Anything but a folder goes by its name: a link, never what it points to.
            if (!isFolder && ::unlinkat(folder, name.constData(), 0) == 0) continue;
            if (!isFolder && errno != EISDIR) continue;   // what cannot be removed stays
            if (isTop) {
                pending.push_back(name);
            } else if (QByteArray as = moveUp(folder, name, top, moved); !as.isEmpty()) {
                pending.push_back(std::move(as));
            } else {
                // One that cannot be moved (a read-only folder) still goes when empty.
                ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
            }
        }
    };
    empty(top, true);
    while (!pending.empty()) {
        const QByteArray name = std::move(pending.back());
        pending.pop_back();
        const int folder = ::openat(top, name.constData(), folderFlags);
        if (folder < 0) {
            // Not a folder (any more): a link or a file goes by its name.
            if (::unlinkat(top, name.constData(), 0) != 0 && errno == EISDIR) ::unlinkat(top, name.constData(), AT_REMOVEDIR);
            continue;
        }
        struct stat st;
        if (::fstat(folder, &st) == 0 && st.st_dev == topStatus.st_dev) empty(folder, false);
        ::close(folder);
        ::unlinkat(top, name.constData(), AT_REMOVEDIR);
    }
}

void removeTree(int parent, const char* name)
{
    const int top = ::openat(parent, name, folderFlags);
    if (top < 0) {
        if (::unlinkat(parent, name, 0) != 0 && errno == EISDIR) ::unlinkat(parent, name, AT_REMOVEDIR);
        return;
    }
    removeEntries(top);
    // The name goes only while it still names the folder that was emptied.
    if (namesDescriptor(parent, name, top)) ::unlinkat(parent, name, AT_REMOVEDIR);
    ::close(top);
}

bool namesDescriptor(int folder, const char* name, int fd)
{
    struct stat byName, held;
    return ::fstatat(folder, name, &byName, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &held) == 0 &&
           byName.st_dev == held.st_dev && byName.st_ino == held.st_ino;
}

void removeUnlocked(const QString& path, const std::function<bool(const char* name)>& isCandidate, bool filesOnly)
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
        if (::fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || (S_ISDIR(st.st_mode) && !filesOnly)) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && namesDescriptor(folder, name.constData(), fd)) {
            // What is emptied is the very folder found locked, whatever its name names by now.
            if (S_ISDIR(st.st_mode)) removeEntries(fd);
            if (namesDescriptor(folder, name.constData(), fd))
                ::unlinkat(folder, name.constData(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0);
        }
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
