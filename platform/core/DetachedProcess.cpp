/*
 * Builds the argument vector, descriptor actions and signal attributes first, then hands them to
 * one posix_spawn call, so no code of ours runs between fork and exec. On success the pid goes to
 * collectWhenItEnds, which watches a pidfd on the application's event loop and reaps the child
 * when that becomes readable. A failed spawn returns nothing and sets up no watcher.
 */
#include "platform/core/DetachedProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace vantle {

namespace {

// Waits for the child's end on the event loop and collects it then.
void collectWhenItEnds(pid_t pid)
{
    const int pidfd = int(::syscall(SYS_pidfd_open, pid, 0));   // close-on-exec by nature
    if (pidfd < 0) return;   // kernels before 5.3: it is collected when we end
    auto* notifier = new QSocketNotifier(pidfd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, pid, pidfd] {
        ::waitpid(pid, nullptr, WNOHANG);
        // Switched off before the close, since the descriptor number may be reused at once and the
        // notifier would then watch something else.
        notifier->setEnabled(false);
        ::close(pidfd);
        // Deferred, because this runs inside the notifier's own signal.
        notifier->deleteLater();
    });
}

} // namespace

std::optional<pid_t> DetachedProcess::start(const QString& program, const QStringList& arguments, const QString& logPath,
                                            QString* error)
{
    const QByteArray file = QFile::encodeName(program);
    const QByteArray log = logPath.isEmpty() ? QByteArrayLiteral("/dev/null") : QFile::encodeName(logPath);
    std::vector<QByteArray> words{file};
    for (const QString& argument : arguments) words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    // These pointers reach into the byte arrays, so words must not grow or change until the spawn
    // has returned.
    for (QByteArray& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // Comes after the log is opened, so both channels share that one append-mode descriptor.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    // Our signal mask and ignored signals are ours, not the service's.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // The error number is the return value; errno is not used to report it.
    const int failed = ::posix_spawn(&pid, file.constData(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(failed));
        return std::nullopt;
    }
    collectWhenItEnds(pid);
    return pid;
}

} // namespace vantle
