// Shared main of the test executables: an application object (offscreen unless a display
// is chosen; a QApplication only for tests of views) and a private user-defaults file, so
// tests never touch the user's settings.
#ifdef VANTLE_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__SANITIZE_THREAD__)
#include <dlfcn.h>
#include <sched.h>

#include <cstdarg>

// Qt starts a child process vfork-style, clone(CLONE_VM | CLONE_VFORK): the child runs in
// the parent's memory, on the parent thread's state, until it execs. ThreadSanitizer's
// clone interceptor takes every clone for a fork and does its after-fork bookkeeping in the
// child, so in a process with threads it lands on the launching thread itself: from the
// first QProcess on, that thread's locks and waits (pw_thread_loop_lock, say) no longer
// count as synchronisation, and the sanitizer's own locks are released twice. Such clones
// go straight to the C library, which is what they are: a vfork; any other clone still goes
// through the sanitizer. Defined here, in the executable, it comes before the sanitizer's.
extern "C" int clone(int (*function)(void*), void* stack, int flags, void* argument, ...)
{
    va_list rest;
    va_start(rest, argument);
    auto* parentTid = va_arg(rest, pid_t*);
    void* tls = va_arg(rest, void*);
    auto* childTid = va_arg(rest, pid_t*);
    va_end(rest);
    using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
    static const auto sanitized = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
    static const auto direct =
        reinterpret_cast<Clone>(dlsym(dlopen("libc.so.6", RTLD_NOLOAD | RTLD_LAZY), "clone"));
    const bool vforkLike = (flags & CLONE_VM) && (flags & CLONE_VFORK);
    return (vforkLike ? direct : sanitized)(function, stack, flags, argument, parentTid, tls, childTid);
}
#endif

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir home;
    setenv("XDG_CONFIG_HOME", QDir(home.path()).filePath("config").toLocal8Bit().constData(), 1);
    setenv("XDG_DATA_HOME", QDir(home.path()).filePath("data").toLocal8Bit().constData(), 1);
    setenv("XDG_CACHE_HOME", QDir(home.path()).filePath("cache").toLocal8Bit().constData(), 1);
    setenv("XDG_STATE_HOME", QDir(home.path()).filePath("state").toLocal8Bit().constData(), 1);
    setenv("VANTLE_DEFAULTS_FILE", QDir(home.path()).filePath("defaults.json").toLocal8Bit().constData(), 1);
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
