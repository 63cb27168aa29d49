// A one-way message channel from one audio thread to the main thread. The audio thread
// posts (AEMainThreadEndpointPost, or reserve + publish) into a single-producer ring; one
// process-wide forwarding thread drains every endpoint's ring and queues each message to
// the main thread, where the handler runs, in posting order. A message that does not fit
// is dropped and the sender sees false. Messages may be empty (the handler then gets
// nullptr and 0). Construction and destruction on the main thread.
#pragma once

#include "app/audio/engine/TPCircularBuffer.h"

#include <QObject>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace vantle {

class AEMainThreadEndpoint;
class AEMainThreadEndpointThread;

// Audio thread: true when queued.
bool AEMainThreadEndpointPost(AEMainThreadEndpoint* endpoint, const void* data, std::size_t length);
// Audio thread: room for a message of `length` bytes to fill in place (nullptr when it does
// not fit; for length 0 a non-null marker), then publish it.
void* AEMainThreadEndpointReserveMessage(AEMainThreadEndpoint* endpoint, std::size_t length);
void AEMainThreadEndpointPublishMessage(AEMainThreadEndpoint* endpoint);

class AEMainThreadEndpoint : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const void* data, std::size_t length)>;
    static constexpr std::int32_t defaultBufferCapacity = 8192;

    // Use create(): it gives nullptr when the ring cannot be made.
    static std::unique_ptr<AEMainThreadEndpoint> create(Handler handler, std::int32_t bufferCapacity = defaultBufferCapacity);
    ~AEMainThreadEndpoint() override;

    // The forwarding thread of the process, started with the first endpoint.
    static AEMainThreadEndpointThread* sharedThread();

    // Forwarding thread (or main thread): hands at most 20 waiting messages on.
    void serviceMessages();
    // Main thread: runs the handler for the messages forwarded so far.
    void serviceBlockQueue();

    // The ring's real capacity in bytes.
    std::int32_t bufferCapacity() const { return m_ring.length; }

private:
    friend bool AEMainThreadEndpointPost(AEMainThreadEndpoint*, const void*, std::size_t);
    friend void* AEMainThreadEndpointReserveMessage(AEMainThreadEndpoint*, std::size_t);
    friend void AEMainThreadEndpointPublishMessage(AEMainThreadEndpoint*);

    explicit AEMainThreadEndpoint(Handler handler);

    TPCircularBuffer m_ring;
    Handler m_handler;
    std::mutex m_mutex;  // the forwarding side's; never taken on the audio thread
    std::uint64_t m_reservedLength = 0;  // the audio thread's own
    bool m_reserved = false;
    struct Queue;
    std::unique_ptr<Queue> m_mainThreadBlocks;
    AEMainThreadEndpointThread* m_thread = nullptr;
};

} // namespace vantle
