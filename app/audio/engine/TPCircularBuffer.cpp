/*
 * Sets up the doubly mapped memory and does the offset arithmetic on it. The producer gets a
 * pointer and the free space from TPCircularBufferHead, writes, then calls
 * TPCircularBufferProduce; the consumer does the same with TPCircularBufferTail and
 * TPCircularBufferConsume. Free and filled space come from fillCount and length alone, so equal
 * offsets are not ambiguous between empty and full.
 */
#include "app/audio/engine/TPCircularBuffer.h"

#include "app/audio/engine/AEHostTime.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace vantle {

namespace {

void reportFailure(int line, const char* what)
{
    std::fprintf(stderr, "%s:%d: %s: %s\n", "TPCircularBuffer.cpp", line, what, std::strerror(errno));
}

// One memfd of `length` bytes, shown twice back to back inside a reserved range of twice
// that size. The reservation keeps other mappings out of the second half while it is
// being placed.
void* mapTwice(std::size_t length)
{
    // Each failed attempt gives back what it had obtained before the next one starts, and only the
    // last failure is logged.
    constexpr int attempts = 4;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        const bool lastAttempt = attempt == attempts;
        void* reserved = mmap(nullptr, 2 * length, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (reserved == MAP_FAILED) {
            if (lastAttempt) {
                reportFailure(__LINE__, "Buffer allocation");
                return nullptr;
            }
            continue;
        }
        const int fd = memfd_create("TPCircularBuffer", MFD_CLOEXEC);
        // A new memfd is empty; without ftruncate the views would have no bytes behind them and
        // touching them would raise SIGBUS.
        if (fd < 0 || ftruncate(fd, off_t(length)) != 0) {
            if (fd >= 0) close(fd);
            munmap(reserved, 2 * length);
            if (lastAttempt) {
                reportFailure(__LINE__, "Buffer allocation");
                return nullptr;
            }
            continue;
        }
        auto* base = static_cast<char*>(reserved);
        void* first = mmap(base, length, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd, 0);
        // The same file offset 0 again, right behind the first view: address base + length + k is
        // the same byte as base + k.
        void* second = first == MAP_FAILED
            ? MAP_FAILED
            : mmap(base + length, length, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd, 0);
        // The mappings keep the memory alive, so the descriptor is not needed beyond this point.
        close(fd);
        if (first == MAP_FAILED || second == MAP_FAILED) {
            // One munmap over the whole range removes the reservation and any view already placed
            // in it.
            munmap(reserved, 2 * length);
            if (lastAttempt) {
                reportFailure(__LINE__, "Remap buffer memory");
                return nullptr;
            }
            continue;
        }
        if (first != base || second != base + length) {
            munmap(reserved, 2 * length);
            if (lastAttempt) {
                std::fprintf(stderr, "Couldn't map buffer memory to end of buffer\n");
                return nullptr;
            }
            continue;
        }
        return base;
    }
    return nullptr;
}

} // namespace

bool _TPCircularBufferInit(TPCircularBuffer* buffer, std::int32_t length, std::size_t recordSize)
{
    // Checked before the first store, because with a different layout these stores would hit the
    // wrong fields.
    if (recordSize != sizeof(TPCircularBuffer)) {
        std::fprintf(stderr, "TPCircularBuffer: Header version mismatch. Check for old versions of TPCircularBuffer in your project\n");
        std::abort();
    }
    // Cleared before anything can fail, so TPCircularBufferDestroy finds nothing to unmap after an
    // unsuccessful call.
    buffer->buffer = nullptr;
    buffer->length = 0;
    buffer->tail = 0;
    buffer->head = 0;
    buffer->fillCount.store(0, std::memory_order_relaxed);
    buffer->atomic = false;
    if (length <= 0) return false;
    // Partial consumption moves host times on: set the timebase up before any audio thread needs it.
    AEHostTimeInit();

    const long page = sysconf(_SC_PAGESIZE);
    // The second view must begin on a page boundary, hence whole pages: 10000 bytes become 12288
    // with 4096-byte pages.
    const std::size_t rounded = (std::size_t(length) + std::size_t(page) - 1) / std::size_t(page) * std::size_t(page);
    if (rounded > std::size_t(INT32_MAX)) return false;
    void* memory = mapTwice(rounded);
    if (!memory) return false;
    buffer->buffer = memory;
    buffer->length = std::int32_t(rounded);
    buffer->atomic = true;
    return true;
}

void TPCircularBufferDestroy(TPCircularBuffer* buffer)
{
    if (buffer->buffer) munmap(buffer->buffer, 2 * std::size_t(buffer->length));
    buffer->buffer = nullptr;
    buffer->length = 0;
    buffer->tail = 0;
    buffer->head = 0;
    buffer->fillCount.store(0, std::memory_order_relaxed);
    buffer->atomic = false;
}

void TPCircularBufferDiscardAll(TPCircularBuffer* buffer)
{
    // Works on one snapshot of the fill count, so bytes produced after it stay in the ring.
    std::uint32_t available = 0;
    TPCircularBufferTail(buffer, &available);
    if (available > 0) TPCircularBufferConsume(buffer, available);
}

void TPCircularBufferSetAtomicUpdates(TPCircularBuffer* buffer, bool atomic)
{
    buffer->atomic = atomic;
}

void* TPCircularBufferHead(TPCircularBuffer* buffer, std::uint32_t* availableBytes)
{
    // The acquire pairs with the consumer's fetch_sub: space counted as free here has been read
    // completely.
    const std::int32_t fill = buffer->fillCount.load(std::memory_order_acquire);
    const std::int32_t space = buffer->length - fill;
    if (availableBytes) *availableBytes = std::uint32_t(space > 0 ? space : 0);
    if (space <= 0 || !buffer->buffer) return nullptr;
    // The free span may run past `length` into the second view, so callers need not split a write.
    return static_cast<char*>(buffer->buffer) + buffer->head;
}

void* TPCircularBufferTail(TPCircularBuffer* buffer, std::uint32_t* availableBytes)
{
    const std::int32_t fill = buffer->fillCount.load(std::memory_order_acquire);
    if (availableBytes) *availableBytes = std::uint32_t(fill > 0 ? fill : 0);
    if (fill <= 0 || !buffer->buffer) return nullptr;
    return static_cast<char*>(buffer->buffer) + buffer->tail;
}

void TPCircularBufferProduce(TPCircularBuffer* buffer, std::uint32_t bytes)
{
    if (bytes == 0 || buffer->length == 0) return;
    // With length 4096, head 4000 and 200 bytes the new head is 104. The caller must not exceed
    // the free space; nothing here checks it.
    buffer->head = std::int32_t((std::uint32_t(buffer->head) + bytes) % std::uint32_t(buffer->length));
    // This is the step that makes the bytes visible to the consumer, so they must be written
    // before the call.
    buffer->fillCount.fetch_add(std::int32_t(bytes), std::memory_order_acq_rel);
}

void TPCircularBufferConsume(TPCircularBuffer* buffer, std::uint32_t bytes)
{
    if (bytes == 0 || buffer->length == 0) return;
    buffer->tail = std::int32_t((std::uint32_t(buffer->tail) + bytes) % std::uint32_t(buffer->length));
    // From here the producer may overwrite these bytes, so pointers into them are no longer valid.
    buffer->fillCount.fetch_sub(std::int32_t(bytes), std::memory_order_acq_rel);
}

bool TPCircularBufferProduceBytes(TPCircularBuffer* buffer, const void* source, std::uint32_t bytes)
{
    std::uint32_t space = 0;
    void* head = TPCircularBufferHead(buffer, &space);
    if (!head || space < bytes) return false;
    std::memcpy(head, source, bytes);
    TPCircularBufferProduce(buffer, bytes);
    return true;
}

} // namespace vantle
