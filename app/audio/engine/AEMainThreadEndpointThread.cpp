/*
 * Runs a loop that services the registered endpoints, then sleeps until the semaphore is posted;
 * one mutex guards the set through each whole round.
 */
#include "app/audio/engine/AEMainThreadEndpointThread.h"

#include "app/audio/engine/AEMainThreadEndpoint.h"

#include <pthread.h>

namespace vantle {

AEMainThreadEndpointThread::AEMainThreadEndpointThread()
{
    sem_init(&m_semaphore, 0, 0);
    m_thread = std::thread([this] { main(); });
    pthread_setname_np(m_thread.native_handle(), "AEMainThreadEnd");
}

AEMainThreadEndpointThread::~AEMainThreadEndpointThread()
{
    cancel();
    // cancel has set the flag and posted, so a sleeping loop wakes and ends; the semaphore must
    // outlive it.
    if (m_thread.joinable()) m_thread.join();
    sem_destroy(&m_semaphore);
}

void AEMainThreadEndpointThread::addEndpoint(AEMainThreadEndpoint* endpoint)
{
    {
        std::lock_guard lock(m_mutex);
        m_endpoints.insert(endpoint);
    }
    signal();
}

void AEMainThreadEndpointThread::removeEndpoint(AEMainThreadEndpoint* endpoint)
{
    // Waits for a servicing round that may be using the endpoint.
    std::lock_guard lock(m_mutex);
    m_endpoints.erase(endpoint);
}

void AEMainThreadEndpointThread::cancel()
{
    m_cancelled.store(true);
    signal();
}

void AEMainThreadEndpointThread::signal()
{
    sem_post(&m_semaphore);
}

void AEMainThreadEndpointThread::main()
{
    while (!m_cancelled.load()) {
        {
            std::lock_guard lock(m_mutex);
            // Runs with the mutex held, which is what makes removeEndpoint wait.
            for (AEMainThreadEndpoint* endpoint : m_endpoints) endpoint->serviceMessages();
        }
        // Retries when a signal interrupts the wait. Posts made during a round are counted, so the
        // next wait returns at once.
        while (sem_wait(&m_semaphore) != 0) {
        }
    }
}

} // namespace vantle
