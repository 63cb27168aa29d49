// For tests of writers on a file system that takes no locks (some network and FUSE
// mounts): while `refusedLockError` is not zero, flock(2) in this test program fails with
// that error. Include it in one source file of a test program only.
#pragma once

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <sys/file.h>

namespace vantle::test {
inline std::atomic<int> refusedLockError{0};
} // namespace vantle::test

extern "C" int flock(int fd, int operation)
{
    if (const int error = vantle::test::refusedLockError.load()) {
        errno = error;
        return -1;
    }
    static const auto real = reinterpret_cast<int (*)(int, int)>(::dlsym(RTLD_NEXT, "flock"));
    return real(fd, operation);
}
