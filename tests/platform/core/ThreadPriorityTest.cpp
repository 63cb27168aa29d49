// Asking for a thread's priority: real time where the process may set it, through the
// desktop's service otherwise (within its limits, with the run-time limit it requires set
// first), a raised nice level failing that, and normal priority, said once in the log,
// where everything is refused. The real system calls: a raised thread's policy resets in
// the threads it starts.
#include "platform/core/Log.h"
#include "platform/core/ThreadPriority.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace vantle;

namespace {

// Grants what it is told to, and notes every call in order.
class FakeSystem : public ThreadPriority::System {
public:
    bool directRealtime = false, directNice = false, kitRealtime = false, kitNice = false;
    std::optional<ThreadPriority::RealtimeKitLimits> kit;
    std::vector<std::string> calls;
    std::vector<pid_t> running{1, 2};
    std::vector<QString> names{QStringLiteral("main"), QStringLiteral("render")};

    pid_t currentThread() override { return 7; }
    bool setRealtime(pid_t t, int p) override { return note("rt " + std::to_string(t) + " " + std::to_string(p), directRealtime); }
    bool setNice(pid_t t, int n) override { return note("nice " + std::to_string(t) + " " + std::to_string(n), directNice); }
    std::optional<ThreadPriority::RealtimeKitLimits> realtimeKit() override
    {
        calls.push_back("kit?");
        return kit;
    }
    bool limitRealtimeRunTime(long long usec) override { return note("rttime " + std::to_string(usec), true); }
    bool realtimeKitRealtime(pid_t t, int p) override { return note("kit rt " + std::to_string(t) + " " + std::to_string(p), kitRealtime); }
    bool realtimeKitHighPriority(pid_t t, int n) override { return note("kit nice " + std::to_string(t) + " " + std::to_string(n), kitNice); }
    std::vector<pid_t> threads() override { return running; }
    QString threadName(pid_t t) override { return names.at(std::size_t(t - 1)); }

private:
    bool note(std::string call, bool granted)
    {
        calls.push_back(std::move(call));
        return granted;
    }
};

struct ThreadPriorityTest : ::testing::Test {
    QStringList logged;
    void SetUp() override
    {
        ThreadPriority::setRaising(true);
        ThreadPriority::resetRefusalLogged();
        setLogSink([this](const QString& line) { logged << line; });
    }
    void TearDown() override
    {
        setLogSink(nullptr);
        ThreadPriority::resetRefusalLogged();
        ThreadPriority::setRaising(false);
    }
};

const ThreadPriority::RealtimeKitLimits debianKit{20, -15, 200000};

} // namespace

TEST_F(ThreadPriorityTest, EachWayIsTriedInTurnUntilOneIsGranted)
{
    using G = ThreadPriority::Granted;
    struct Case {
        const char* what;
        ThreadPriority::Request request;
        bool directRealtime, kitRealtime, directNice, kitNice;
        std::optional<ThreadPriority::RealtimeKitLimits> kit;
        G granted;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"permitted: real time directly, the service never asked", {12, -15}, true, false, false, false, debianKit,
         G::Realtime, {"rt 7 12"}},
        {"through the service: its maximum, the run-time limit first", {30, -15}, false, true, false, false, debianKit,
         G::Realtime, {"rt 7 30", "kit?", "rttime 200000", "kit rt 7 20"}},
        {"real time refused: a raised nice level", {12, -15}, false, false, true, false, debianKit, G::Raised,
         {"rt 7 12", "kit?", "rttime 200000", "kit rt 7 12", "nice 7 -15"}},
        {"no service: a raised nice level directly", {12, -15}, false, false, true, false, std::nullopt, G::Raised,
         {"rt 7 12", "kit?", "nice 7 -15"}},
        {"the service's nice level, within its minimum", {12, -19}, false, false, false, true, debianKit, G::Raised,
         {"rt 7 12", "kit?", "rttime 200000", "kit rt 7 12", "nice 7 -19", "kit nice 7 -15"}},
        {"no real time asked for: only the nice level", {0, -15}, true, true, false, true, debianKit, G::Raised,
         {"nice 7 -15", "kit?", "kit nice 7 -15"}},
        {"everything refused", {12, -15}, false, false, false, false, debianKit, G::Normal,
         {"rt 7 12", "kit?", "rttime 200000", "kit rt 7 12", "nice 7 -15", "kit nice 7 -15"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSystem system;
        system.directRealtime = c.directRealtime;
        system.kitRealtime = c.kitRealtime;
        system.directNice = c.directNice;
        system.kitNice = c.kitNice;
        system.kit = c.kit;
        EXPECT_EQ(ThreadPriority::raiseCurrentThread(c.request, system), c.granted);
        EXPECT_EQ(system.calls, c.calls);
    }
}

TEST_F(ThreadPriorityTest, RefusedThreadsGoOnAtNormalPriorityAndTheLogSaysSoOnce)
{
    FakeSystem system;
    system.kit = debianKit;
    for (int thread = 0; thread < 3; ++thread)
        EXPECT_EQ(ThreadPriority::raise(40 + thread, ThreadPriority::frameWork, system), ThreadPriority::Granted::Normal);
    EXPECT_EQ(logged, QStringList{ThreadPriority::refusalLine()});

    system.directNice = true;   // granted ones say nothing
    logged.clear();
    ThreadPriority::resetRefusalLogged();
    EXPECT_EQ(ThreadPriority::raise(50, ThreadPriority::frameWork, system), ThreadPriority::Granted::Raised);
    EXPECT_TRUE(logged.isEmpty());
}

TEST_F(ThreadPriorityTest, OnlyTheNamedWorkersStartedMeanwhileAreRaised)
{
    FakeSystem system;
    system.directRealtime = true;
    const std::vector<pid_t> before = ThreadPriority::threads(system);
    system.running = {1, 2, 3, 4, 5};
    system.names = {QStringLiteral("main"), QStringLiteral("llvmpipe-0"), QStringLiteral("llvmpipe-1"),
                    QStringLiteral("worker:disk$0"), QStringLiteral("llvmpipe-2")};
    ThreadPriority::raiseStartedSince(before, QStringLiteral("llvmpipe"), ThreadPriority::frameWork, system);
    // Thread 2 was there before (another context's), 4 is not a rasteriser worker.
    EXPECT_EQ(system.calls, (std::vector<std::string>{"rt 3 10", "rt 5 10"}));
}

TEST_F(ThreadPriorityTest, ARaisedThreadsPolicyResetsInTheThreadsItStarts)
{
    // The real system calls, on threads of their own.
    // A negative nice level resets to 0 in a child; the level this test started at stays.
    const int startingNice = std::max(0, getpriority(PRIO_PROCESS, 0));
    int policy = -1, childPolicy = -1, childNice = 99;
    ThreadPriority::Granted granted = ThreadPriority::Granted::Normal;
    std::thread([&] {
        granted = ThreadPriority::raiseCurrentThread(ThreadPriority::frameWork);
        policy = sched_getscheduler(0);
        std::thread([&] {
            childPolicy = sched_getscheduler(0);
            childNice = getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)));
        }).join();
    }).join();
    if (granted == ThreadPriority::Granted::Normal) {
        EXPECT_EQ(logged, QStringList{ThreadPriority::refusalLine()});
        GTEST_SKIP() << "this process may raise no thread's priority";
    }
    EXPECT_TRUE(policy & SCHED_RESET_ON_FORK);
    EXPECT_EQ(policy & ~SCHED_RESET_ON_FORK, granted == ThreadPriority::Granted::Realtime ? SCHED_FIFO : SCHED_OTHER);
    EXPECT_EQ(childPolicy, SCHED_OTHER);
    EXPECT_EQ(childNice, startingNice);
}

TEST_F(ThreadPriorityTest, ARealTimeThreadThatRunsPastTheSoftRunTimeLimitStepsDownInsteadOfBeingKilled)
{
    // In a child process of its own, whose run-time limit the desktop's service would have
    // set: 20 ms soft, 1 s hard. Without the step down, SIGXCPU ends the child at 20 ms.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit limit{20000, 1000000};
        if (setrlimit(RLIMIT_RTTIME, &limit) != 0) _exit(3);
        if (ThreadPriority::raiseCurrentThread(ThreadPriority::frameWork) != ThreadPriority::Granted::Realtime) _exit(2);
        timespec used{};
        do {
            if ((sched_getscheduler(0) & ~SCHED_RESET_ON_FORK) == SCHED_OTHER) {
                // Later requests are not granted real time again.
                _exit(ThreadPriority::raiseCurrentThread(ThreadPriority::frameWork) == ThreadPriority::Granted::Realtime
                          ? 4
                          : 0);
            }
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
        } while (used.tv_sec < 2);
        _exit(1);   // still real time after 2 s of running
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "the child was ended by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "this process may not set real-time scheduling itself";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: never stepped down, 3: limit not set, 4: real time granted again";
}
