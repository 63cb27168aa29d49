// Preloaded into the camera helper by a test: it plays the client that cuts its shared
// memory down and seals it at the worst moment, while the helper is checking it. Whenever
// the helper asks for the seals of a memfd named "shrinks-when-checked", that memory is
// first shrunk to one page and sealed, as a client racing the helper could do; every
// other call goes through untouched.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

using Fcntl = int (*)(int, int, ...);

int forward(int fd, int command, void* argument)
{
    static const auto real = reinterpret_cast<Fcntl>(::dlsym(RTLD_NEXT, "fcntl"));
    return real ? real(fd, command, argument) : -1;
}

void shrinkIfNamed(int fd)
{
    char link[64];
    char target[256];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    if (length <= 0) return;
    target[length] = '\0';
    static const char kName[] = "/memfd:shrinks-when-checked";
    if (std::strncmp(target, kName, sizeof kName - 1) != 0) return;
    if (::ftruncate(fd, 4096) == 0) forward(fd, F_ADD_SEALS, reinterpret_cast<void*>(long(F_SEAL_SHRINK | F_SEAL_GROW)));
}

} // namespace

// The test checks that its memory really was cut, so a helper that stops calling this
// entry point cannot pass unnoticed.
extern "C" int fcntl(int fd, int command, ...)
{
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (command == F_GET_SEALS) shrinkIfNamed(fd);
    return forward(fd, command, argument);
}
