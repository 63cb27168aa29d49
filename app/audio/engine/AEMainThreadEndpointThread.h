// The one thread ("AEMainThreadEndpoint") that forwards every endpoint's messages from the
// audio threads to the main thread. It sleeps on a semaphore that posts signal (sem_post
// neither blocks nor allocates), drains each endpoint, and sleeps again.
#pragma once

#include <semaphore.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <unordered_set>

namespace vantle {

class AEMainThreadEndpoint;

class AEMainThreadEndpointThread {
public:
    AEMainThreadEndpointThread();
    ~AEMainThreadEndpointThread();

    void addEndpoint(AEMainThreadEndpoint* endpoint);
    // Returns once the thread no longer services `endpoint`.
    void removeEndpoint(AEMainThreadEndpoint* endpoint);
    void cancel();
    // Audio thread: wakes the thread.
    void signal();

private:
    void main();

    sem_t m_semaphore;
    std::mutex m_mutex;
    std::unordered_set<AEMainThreadEndpoint*> m_endpoints;
    std::atomic<bool> m_cancelled{false};
    std::thread m_thread;
};

} // namespace vantle
