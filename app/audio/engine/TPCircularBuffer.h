// The engine's single-producer single-consumer byte ring. Its memory is mapped twice back
// to back (one memfd, two shared views), so every read and every write is one contiguous
// span however it straddles the end. One thread only writes (head, produce), one thread
// only reads (tail, consume); the fill count is the only variable both touch, always with
// acquire/release atomics: the producer writes the bytes before it produces them, the
// consumer reads them before it consumes them. Creation and destruction belong to the
// owner's set-up and teardown (never on an audio thread); everything else is real-time safe.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace vantle {

struct TPCircularBuffer {
    void* buffer = nullptr;
    std::int32_t length = 0;  // capacity in bytes: the requested length rounded up to the page size
    std::int32_t tail = 0;    // read offset, the consumer's
    std::int32_t head = 0;    // write offset, the producer's
    std::atomic<std::int32_t> fillCount{0};
    bool atomic = false;
};

// Clears the record, then maps the memory; true on success. `length` must be above 0.
// `recordSize` is sizeof(TPCircularBuffer) as the caller was compiled with; a different
// size stops the process (a caller built against another layout). Use TPCircularBufferInit.
bool _TPCircularBufferInit(TPCircularBuffer* buffer, std::int32_t length, std::size_t recordSize);
inline bool TPCircularBufferInit(TPCircularBuffer* buffer, std::int32_t length)
{
    return _TPCircularBufferInit(buffer, length, sizeof(TPCircularBuffer));
}

// Unmaps both views and clears the record.
void TPCircularBufferDestroy(TPCircularBuffer* buffer);

// Consumes everything currently filled (the consumer's call).
void TPCircularBufferDiscardAll(TPCircularBuffer* buffer);

// Kept for callers that set it; the fill count is always updated atomically.
void TPCircularBufferSetAtomicUpdates(TPCircularBuffer* buffer, bool atomic);

// Pointer at the head and the free byte count, or nullptr (0 free) when full.
void* TPCircularBufferHead(TPCircularBuffer* buffer, std::uint32_t* availableBytes);
inline void* TPCircularBufferWritePointer(TPCircularBuffer* buffer, std::uint32_t* availableBytes)
{
    return TPCircularBufferHead(buffer, availableBytes);
}

// Pointer at the tail and the filled byte count, or nullptr (0) when empty.
void* TPCircularBufferTail(TPCircularBuffer* buffer, std::uint32_t* availableBytes);
inline void* TPCircularBufferReadPointer(TPCircularBuffer* buffer, std::uint32_t* availableBytes)
{
    return TPCircularBufferTail(buffer, availableBytes);
}

// head = (head + bytes) mod length; fill count + bytes (must stay ≤ length).
void TPCircularBufferProduce(TPCircularBuffer* buffer, std::uint32_t bytes);
// tail = (tail + bytes) mod length; fill count − bytes (must stay ≥ 0).
void TPCircularBufferConsume(TPCircularBuffer* buffer, std::uint32_t bytes);

// Copies `bytes` in and produces them; false (nothing written) when they do not fit.
bool TPCircularBufferProduceBytes(TPCircularBuffer* buffer, const void* source, std::uint32_t bytes);

} // namespace vantle
