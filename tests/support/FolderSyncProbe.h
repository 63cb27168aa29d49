// Stands in for fsync(2) in the one test executable that includes this header: the test
// sees which folders were synced, and can make syncing a folder fail as a failing disk
// would. Files are synced for real.
#pragma once

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>
#include <utility>

namespace vantle::test {

struct FolderSyncProbe {
    using Inode = std::pair<dev_t, ino_t>;
    static inline std::mutex lock;
    static inline std::multiset<Inode> synced;   // folders synced, by identity
    static inline bool failFolders = false;

    static Inode inodeOf(const char* path)
    {
        struct stat st {};
        ::stat(path, &st);
        return {st.st_dev, st.st_ino};
    }
    static size_t timesSynced(const char* path)
    {
        std::lock_guard guard(lock);
        return synced.count(inodeOf(path));
    }
    static void reset()
    {
        std::lock_guard guard(lock);
        synced.clear();
        failFolders = false;
    }
};

} // namespace vantle::test

extern "C" int fsync(int fd)
{
    using Probe = vantle::test::FolderSyncProbe;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        std::lock_guard guard(Probe::lock);
        if (Probe::failFolders) {
            errno = EIO;
            return -1;
        }
        Probe::synced.insert({st.st_dev, st.st_ino});
    }
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}
