// Raises the priority of a thread whose work a frame waits on, as an audio engine raises
// its own: real time (SCHED_FIFO) where the process may set it itself, through the
// desktop's RealtimeKit service on the system bus otherwise, or failing both a lower nice
// level (again directly, then through RealtimeKit). Where everything is refused the thread
// goes on at normal priority, and the process says so once in its log.
//
// Every policy handed out here resets on fork: a thread the raised thread starts (a GL
// driver's workers, a codec's slice threads) starts at normal priority, and is raised only
// when its owner asks for it by its thread id. Going through RealtimeKit, the process's
// RLIMIT_RTTIME is first lowered to what the service allows, as it requires: a real-time
// thread that runs that long without blocking is stopped by the kernel.
//
// Should a real-time thread still run past the soft half of that limit, every thread
// granted real time goes back to normal scheduling (SIGXCPU is handled here for it) and
// later requests get a raised nice level at most: the kernel would kill the process at the
// hard limit.
//
// A request makes system calls and, through RealtimeKit, a D-Bus round trip: a thread asks
// once, as it starts, never on its real-time path.
#pragma once

#include <QString>

#include <optional>
#include <sys/types.h>
#include <vector>

namespace vantle {

class ThreadPriority {
public:
    // What a thread asks for: a real-time priority (none: 0) and the nice level to fall
    // back to.
    struct Request {
        int realtimePriority = 0;
        int nice = 0;
    };
    // The frame clock's timer: it only hands each tick to the render queue.
    static constexpr Request frameTimer{12, -15};
    // The threads composing the frames, and the GL driver's workers.
    static constexpr Request frameWork{10, -15};
    // The threads decoding the pictures a frame shows: ahead of it, never in its way.
    static constexpr Request frameSources{6, -15};
    // The workers a frame thread shares its work out to (see ParallelWork), below the
    // threads they serve.
    static constexpr Request frameHelpers{8, -15};

    enum class Granted { Realtime, Raised, Normal };

    // What RealtimeKit hands out.
    struct RealtimeKitLimits {
        int maxRealtimePriority = 0;
        int minNiceLevel = 0;
        long long rttimeUsecMax = 0;
    };

    // The system calls, replaced in tests. Each returns whether it was granted.
    class System {
    public:
        virtual ~System() = default;
        virtual pid_t currentThread();
        virtual bool setRealtime(pid_t thread, int priority);   // SCHED_FIFO | SCHED_RESET_ON_FORK
        virtual bool setNice(pid_t thread, int nice);           // SCHED_OTHER | SCHED_RESET_ON_FORK
        virtual std::optional<RealtimeKitLimits> realtimeKit();   // none where it does not run
        virtual bool limitRealtimeRunTime(long long usec);        // RLIMIT_RTTIME, at most this
        virtual bool realtimeKitRealtime(pid_t thread, int priority);
        virtual bool realtimeKitHighPriority(pid_t thread, int nice);
        virtual std::vector<pid_t> threads();   // of this process
        virtual QString threadName(pid_t thread);
    };
    static System& system();   // the real one

    // What the calling thread was granted when it asked (Normal when it never did).
    static Granted currentThread();
    // Raises the calling thread, or `thread` of this process.
    static Granted raiseCurrentThread(Request request, System& system = ThreadPriority::system());
    static Granted raise(pid_t thread, Request request, System& system = ThreadPriority::system());
    // The threads of this process now; raiseStartedSince raises those not in `before`
    // whose names start with `namePrefix` (the workers a library started meanwhile).
    static std::vector<pid_t> threads(System& system = ThreadPriority::system()) { return system.threads(); }
    static void raiseStartedSince(const std::vector<pid_t>& before, const QString& namePrefix, Request request,
                                  System& system = ThreadPriority::system());

    // Whether threads are raised through the real system at all (on unless turned off).
    // The test programs turn it off: many of them composing frames at once on a machine's
    // cores would otherwise starve the services they talk to (the sound server's session
    // manager, the X server); the tests of raising turn it on for their own time.
    static void setRaising(bool on);
    static bool raising();

    // The log line of the first refusal.
    static QString refusalLine();
    // Forgets that the refusal was logged (tests).
    static void resetRefusalLogged();
};

} // namespace vantle
