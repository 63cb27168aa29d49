/*
 * Carries each message in two hops: from the audio thread into a ring, then from the ring to the
 * handler on the main thread. Posting reserves room, copies the payload and publishes, which wakes
 * the shared forwarding thread. That thread calls serviceMessages, which copies messages into the
 * Queue and schedules serviceBlockQueue on the main thread. Called on the main thread,
 * serviceMessages skips the second hop and runs the handler straight on the ring's memory.
 */
#include "app/audio/engine/AEMainThreadEndpoint.h"

#include "app/audio/engine/AEMainThreadEndpointThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <cstring>
#include <deque>
#include <vector>

namespace vantle {

namespace {
// Each ring record is this length field, then the payload: a 10-byte message takes 18 bytes.
constexpr std::size_t lengthFieldSize = sizeof(std::uint64_t);
// Caps one round per endpoint. With 25 waiting, 20 go now and the rest in a later round, for which
// the semaphore still holds counts, since each publish posts once.
constexpr int messagesPerService = 20;

bool onMainThread()
{
    auto* application = QCoreApplication::instance();
    return application && application->thread() == QThread::currentThread();
}
} // namespace

// Messages copied off the ring, waiting for the main thread.
struct AEMainThreadEndpoint::Queue {
    std::mutex mutex;
    std::deque<std::vector<char>> messages;
    std::deque<bool> empty;  // zero-length messages reach the handler without a payload pointer
};

bool AEMainThreadEndpointPost(AEMainThreadEndpoint* endpoint, const void* data, std::size_t length)
{
    void* payload = AEMainThreadEndpointReserveMessage(endpoint, length);
    if (!payload) return false;
    if (length > 0) std::memcpy(payload, data, length);
    AEMainThreadEndpointPublishMessage(endpoint);
    return true;
}

void* AEMainThreadEndpointReserveMessage(AEMainThreadEndpoint* endpoint, std::size_t length)
{
    if (!endpoint) return nullptr;
    std::uint32_t space = 0;
    void* head = TPCircularBufferHead(&endpoint->m_ring, &space);
    if (!head || std::uint64_t(space) < std::uint64_t(length) + lengthFieldSize) return nullptr;
    const std::uint64_t field = length;
    std::memcpy(head, &field, lengthFieldSize);
    endpoint->m_reservedLength = field;
    // Nothing is visible to the reading side until publish; the flag makes a publish without a
    // reservation do nothing.
    endpoint->m_reserved = true;
    return static_cast<char*>(head) + lengthFieldSize;
}

void AEMainThreadEndpointPublishMessage(AEMainThreadEndpoint* endpoint)
{
    if (!endpoint || !endpoint->m_reserved) return;
    endpoint->m_reserved = false;
    TPCircularBufferProduce(&endpoint->m_ring, std::uint32_t(endpoint->m_reservedLength + lengthFieldSize));
    endpoint->m_thread->signal();
}

AEMainThreadEndpoint::AEMainThreadEndpoint(Handler handler)
    : m_handler(std::move(handler))
    , m_mainThreadBlocks(std::make_unique<Queue>())
{
}

std::unique_ptr<AEMainThreadEndpoint> AEMainThreadEndpoint::create(Handler handler, std::int32_t bufferCapacity)
{
    std::unique_ptr<AEMainThreadEndpoint> endpoint(new AEMainThreadEndpoint(std::move(handler)));
    if (!TPCircularBufferInit(&endpoint->m_ring, bufferCapacity)) return nullptr;
    endpoint->m_thread = sharedThread();
    // Comes last because the forwarding thread may service the endpoint at once, so its ring must
    // already exist.
    endpoint->m_thread->addEndpoint(endpoint.get());
    return endpoint;
}

AEMainThreadEndpoint::~AEMainThreadEndpoint()
{
    // Must precede freeing the ring: removal waits out a round that may be reading it. The pointer
    // is null when create failed at the ring.
    if (m_thread) m_thread->removeEndpoint(this);
    TPCircularBufferDestroy(&m_ring);
}

AEMainThreadEndpointThread* AEMainThreadEndpoint::sharedThread()
{
    // Runs until the process ends.
    static auto* thread = new AEMainThreadEndpointThread;
    return thread;
}

void AEMainThreadEndpoint::serviceMessages()
{
    const bool main = onMainThread();
    // Messages already forwarded are older than those still in the ring, so they are handled
    // first.
    if (main) serviceBlockQueue();
    bool forwarded = false;
    {
        std::lock_guard lock(m_mutex);
        for (int i = 0; i < messagesPerService; ++i) {
            std::uint32_t filled = 0;
            auto* tail = static_cast<const char*>(TPCircularBufferTail(&m_ring, &filled));
            if (!tail || filled < lengthFieldSize) break;
            std::uint64_t length = 0;
            std::memcpy(&length, tail, lengthFieldSize);
            const char* payload = tail + lengthFieldSize;
            if (main) {
                // The payload pointer is valid only during the call; the record is consumed right
                // after.
                if (m_handler) m_handler(length ? payload : nullptr, std::size_t(length));
            } else {
                std::lock_guard queueLock(m_mainThreadBlocks->mutex);
                m_mainThreadBlocks->messages.emplace_back(payload, payload + length);
                // Pushed under the same lock as the message, so both deques keep matching indexes.
                m_mainThreadBlocks->empty.push_back(length == 0);
                forwarded = true;
            }
            TPCircularBufferConsume(&m_ring, std::uint32_t(length + lengthFieldSize));
        }
    }
    // Queued to this object: dropped by Qt if the endpoint is gone by then.
    if (forwarded) QMetaObject::invokeMethod(this, &AEMainThreadEndpoint::serviceBlockQueue, Qt::QueuedConnection);
}

void AEMainThreadEndpoint::serviceBlockQueue()
{
    std::deque<std::vector<char>> messages;
    std::deque<bool> empty;
    {
        std::lock_guard lock(m_mainThreadBlocks->mutex);
        // Swapping lets the handler run without the lock, so forwarding can go on meanwhile.
        messages.swap(m_mainThreadBlocks->messages);
        empty.swap(m_mainThreadBlocks->empty);
    }
    if (!m_handler) return;
    for (std::size_t i = 0; i < messages.size(); ++i)
        m_handler(empty[i] ? nullptr : messages[i].data(), messages[i].size());
}

} // namespace vantle
