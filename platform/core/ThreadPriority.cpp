/*
 * Tries the ways of raising a thread from strongest to weakest and reports the first one granted.
 * raise() holds that order and asks for each priority through a System object, so the same
 * decisions can run against a substitute. Threads granted real time are noted in a fixed array,
 * which the SIGXCPU handler walks to return them to normal scheduling. Flags shared between
 * threads are atomic, while the last grant a thread asked for itself is kept per thread.
 */
#include "platform/core/ThreadPriority.h"

#include "platform/core/Log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vantle {

namespace {

// Set by the first refusal, so the log gets one line however many threads are refused.
std::atomic<bool> refusalLogged{false};
std::atomic<bool> raisingOn{true};
// Written by raiseCurrentThread() alone: a raise() aimed at another thread's id does not change
// what that thread reads here.
thread_local ThreadPriority::Granted grantedHere = ThreadPriority::Granted::Normal;

const QString kService = QStringLiteral("org.freedesktop.RealtimeKit1");
const QString kPath = QStringLiteral("/org/freedesktop/RealtimeKit1");

// One call to the service on the system bus; an error or no service is an empty reply.
QDBusMessage realtimeKitAsk(const QString& interface, const QString& method, const QVariantList& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, interface, method);
    call.setArguments(arguments);
    return QDBusConnection::systemBus().call(call);
}

// The service answers Get with its value wrapped in a variant, which is unwrapped before the
// conversion. An error, an empty reply or a value that is no number all give nullopt.
std::optional<qlonglong> realtimeKitProperty(const QString& name)
{
    const QDBusMessage reply =
        realtimeKitAsk(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), {kService, name});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    bool ok = false;
    const qlonglong value = reply.arguments().constFirst().value<QDBusVariant>().variant().toLongLong(&ok);
    return ok ? std::optional<qlonglong>(value) : std::nullopt;
}

// D-Bus matches a method by its argument types, so the thread id goes out as 64-bit unsigned and
// `level` must arrive already in the type the method expects.
bool realtimeKitCall(const QString& method, pid_t thread, const QVariant& level)
{
    return realtimeKitAsk(kService, method, {QVariant::fromValue(qulonglong(thread)), level}).type() ==
           QDBusMessage::ReplyMessage;
}

// The threads granted real time, for the handler below to find without a lock.
constexpr int kMaxRealtimeThreads = 256;
// A slot reads 0 until its thread id is stored, and the handler passes over 0: a slot counted but
// not yet filled would otherwise name the calling thread.
std::atomic<pid_t> realtimeThreads[kMaxRealtimeThreads];
std::atomic<int> realtimeThreadCount{0};
// Once set it stays set, and raise() then skips both real-time routes.
std::atomic<bool> demoted{false};

// A real-time thread has run as long as the soft run-time limit allows without blocking:
// before the hard limit, at which the kernel kills the process, every thread granted real
// time goes back to normal scheduling. The program runs on, slower, rather than stopping on
// stage. Only system calls: it runs as a signal handler.
void onRealtimeRunTimeLimit(int)
{
    // The count keeps rising when the array is full: after 300 grants it reads 300, and the loop
    // must stop at 256.
    const int count = std::min(realtimeThreadCount.load(), kMaxRealtimeThreads);
    sched_param normal{};
    for (int i = 0; i < count; ++i)
        if (const pid_t thread = realtimeThreads[i].load(); thread > 0)
            ::syscall(SYS_sched_setscheduler, thread, SCHED_OTHER, &normal);
    // The signal can arrive again, so the exchange lets one delivery alone write the line.
    if (!demoted.exchange(true)) {
        static const char line[] = "Frame threads ran too long without a pause: they run at normal priority from now on\n";
        [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, line, sizeof line - 1);
    }
}

// The handler goes in with the first grant, because the default action of SIGXCPU ends the
// process.
void noteRealtime(pid_t thread)
{
    static std::once_flag handler;
    std::call_once(handler, [] {
        struct sigaction action {};
        action.sa_handler = onRealtimeRunTimeLimit;
        sigemptyset(&action.sa_mask);
        // Lets system calls the signal interrupts resume, where the kernel can restart them,
        // instead of failing with EINTR.
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGXCPU, &action, nullptr);
    });
    // fetch_add hands each caller its own index, so threads granted at the same moment never write
    // to the same slot.
    const int index = realtimeThreadCount.fetch_add(1);
    if (index < kMaxRealtimeThreads) realtimeThreads[index].store(thread);
}

} // namespace

// The kernel's thread id, as the scheduling calls and /proc/self/task use it, not a pthread_t.
pid_t ThreadPriority::System::currentThread() { return pid_t(::syscall(SYS_gettid)); }

bool ThreadPriority::System::setRealtime(pid_t thread, int priority)
{
    sched_param param{};
    param.sched_priority = priority;
    return ::sched_setscheduler(thread, SCHED_FIFO | SCHED_RESET_ON_FORK, &param) == 0;
}

// The result is that of setpriority alone. On Linux, PRIO_PROCESS with a thread id changes that
// one thread, not the whole process.
bool ThreadPriority::System::setNice(pid_t thread, int nice)
{
    sched_param param{};
    // Resetting on fork is open to every thread; a raised nice level needs the privilege.
    ::sched_setscheduler(thread, SCHED_OTHER | SCHED_RESET_ON_FORK, &param);
    return ::setpriority(PRIO_PROCESS, id_t(thread), nice) == 0;
}

std::optional<ThreadPriority::RealtimeKitLimits> ThreadPriority::System::realtimeKit()
{
    // Asked once: the service's limits do not change while it runs.
    static std::once_flag once;
    static std::optional<RealtimeKitLimits> limits;
    // Threads asking at the same time wait for the first one's answer. An empty answer is kept
    // too, so an absent service is not asked again.
    std::call_once(once, [] {
        const auto priority = realtimeKitProperty(QStringLiteral("MaxRealtimePriority"));
        const auto nice = realtimeKitProperty(QStringLiteral("MinNiceLevel"));
        const auto rttime = realtimeKitProperty(QStringLiteral("RTTimeUSecMax"));
        // A partial answer counts as none, since raise() needs the run-time limit along with the
        // priority.
        if (priority && nice && rttime) limits = RealtimeKitLimits{int(*priority), int(*nice), *rttime};
    });
    return limits;
}

bool ThreadPriority::System::limitRealtimeRunTime(long long usec)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_RTTIME, &limit) != 0) return false;
    // A hard limit already this low meets the condition and is left alone; raising it again would
    // need a privilege.
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max <= rlim_t(usec)) return true;
    // The soft limit, half the hard one, warns (SIGXCPU) while there is time to step down.
    limit.rlim_max = rlim_t(usec);
    // With 200000 allowed and no soft limit set, the soft limit becomes 100000. RLIM_INFINITY
    // compares as the largest value, and a soft limit already lower is kept.
    limit.rlim_cur = std::min(limit.rlim_cur, rlim_t(usec / 2));
    return ::setrlimit(RLIMIT_RTTIME, &limit) == 0;
}

bool ThreadPriority::System::realtimeKitRealtime(pid_t thread, int priority)
{
    return realtimeKitCall(QStringLiteral("MakeThreadRealtime"), thread, QVariant::fromValue(quint32(priority)));
}

bool ThreadPriority::System::realtimeKitHighPriority(pid_t thread, int nice)
{
    return realtimeKitCall(QStringLiteral("MakeThreadHighPriority"), thread, QVariant::fromValue(qint32(nice)));
}

// A snapshot: threads may start or end while the folder is read. Entries are named by thread id,
// apart from "." and "..", which the dot test drops.
std::vector<pid_t> ThreadPriority::System::threads()
{
    std::vector<pid_t> ids;
    DIR* dir = ::opendir("/proc/self/task");   // opened close-on-exec
    if (!dir) return ids;
    while (const dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.') ids.push_back(pid_t(std::atoi(entry->d_name)));
    ::closedir(dir);
    return ids;
}

// The kernel ends the name with a newline, hence the trim, and keeps at most 15 characters of it,
// so a longer prefix never matches. A thread that has ended gives an empty name.
QString ThreadPriority::System::threadName(pid_t thread)
{
    QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(thread));   // Qt opens it close-on-exec
    if (!comm.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(comm.readAll()).trimmed();
}

ThreadPriority::System& ThreadPriority::system()
{
    // Never deleted, so threads still running while the process's statics are destroyed can go on
    // using it.
    static System* const real = new System;
    return *real;
}

ThreadPriority::Granted ThreadPriority::currentThread() { return grantedHere; }

ThreadPriority::Granted ThreadPriority::raiseCurrentThread(Request request, System& system)
{
    return grantedHere = raise(system.currentThread(), request, system);
}

void ThreadPriority::setRaising(bool on) { raisingOn = on; }

bool ThreadPriority::raising() { return raisingOn; }

ThreadPriority::Granted ThreadPriority::raise(pid_t thread, Request request, System& system)
{
    // The switch holds back the real system only; a substitute passed in is still asked.
    if (!raisingOn && &system == &ThreadPriority::system()) return Granted::Normal;
    const bool realtime = request.realtimePriority > 0;
    if (realtime && !demoted && system.setRealtime(thread, request.realtimePriority)) {
        noteRealtime(thread);
        return Granted::Realtime;
    }
    // The service is asked only where the process may not set the policy itself.
    std::optional<RealtimeKitLimits> kit;
    // The order matters: the limits are read first, the run time is lowered to them, and only then
    // is the thread's request sent, as the service refuses a process without that limit. A request
    // for 10 where the service allows 5 asks for 5. `kit` is kept for the nice level below.
    if (realtime && !demoted && (kit = system.realtimeKit()) && kit->maxRealtimePriority > 0 &&
        system.limitRealtimeRunTime(kit->rttimeUsecMax) &&
        system.realtimeKitRealtime(thread, std::min(request.realtimePriority, kit->maxRealtimePriority))) {
        noteRealtime(thread);
        return Granted::Realtime;
    }
    if (request.nice < 0 && system.setNice(thread, request.nice)) return Granted::Raised;
    // Lower nice values are stronger, so the maximum keeps within the service's floor: -15 asked
    // with a floor of -11 gives -11.
    if (request.nice < 0 && (kit || (kit = system.realtimeKit())) &&
        system.realtimeKitHighPriority(thread, std::max(request.nice, kit->minNiceLevel)))
        return Granted::Raised;
    if (!refusalLogged.exchange(true)) logLine(refusalLine());
    return Granted::Normal;
}

// `before` has to be taken before the library starts its workers. An empty prefix matches every
// new thread.
void ThreadPriority::raiseStartedSince(const std::vector<pid_t>& before, const QString& namePrefix, Request request,
                                       System& system)
{
    for (const pid_t thread : system.threads())
        if (std::find(before.begin(), before.end(), thread) == before.end() &&
            system.threadName(thread).startsWith(namePrefix))
            raise(thread, request, system);
}

QString ThreadPriority::refusalLine()
{
    return QStringLiteral("Frame threads run at normal priority: neither real-time scheduling nor a raised priority "
                          "was granted");
}

void ThreadPriority::resetRefusalLogged() { refusalLogged = false; }

} // namespace vantle
