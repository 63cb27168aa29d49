#include "platform/media/PipeWireContextShutdown.h"

#include <pipewire/context.h>
#include <pipewire/data-loop.h>
#include <pipewire/loop.h>

#include <pthread.h>
#include <time.h>

#include <cstddef>
#include <cstdint>

namespace vantle {

namespace {

struct Probe {
    pthread_t caller;
    bool ranElsewhere = false;
};

int runProbe(spa_loop*, bool, std::uint32_t, const void*, std::size_t, void* data)
{
    auto* probe = static_cast<Probe*>(data);
    probe->ranElsewhere = !pthread_equal(probe->caller, pthread_self());
    return 0;
}

// Until the loop's thread has entered it, a blocking invoke runs on the caller's thread;
// once it has, the invoke is queued and served there. A thread that never gets that far
// (it would be stuck anyway) is given up on after a few seconds, to destroy as before.
void waitUntilServedOnItsThread(pw_loop* loop)
{
    Probe probe{pthread_self()};
    constexpr int attempts = 50000;
    const timespec pause{0, 100000};
    for (int attempt = 0; attempt < attempts; ++attempt) {
        pw_loop_invoke(loop, &runProbe, 0, nullptr, 0, true, &probe);
        if (probe.ranElsewhere) return;
        nanosleep(&pause, nullptr);
    }
}

} // namespace

void PipeWireContextShutdown::destroy(pw_context* context)
{
    if (!context) return;
    // A data loop that was never started (or has stopped) has no thread to wait for.
    if (pw_data_loop* dataLoop = pw_context_get_data_loop(context); dataLoop && pw_data_loop_get_thread(dataLoop))
        waitUntilServedOnItsThread(pw_data_loop_get_loop(dataLoop));
    pw_context_destroy(context);
}

} // namespace vantle
