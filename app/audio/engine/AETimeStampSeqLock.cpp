/*
 * Publishes a stamp by making sequence_ odd, storing the fields and making it even again; read()
 * accepts its copy only if the sequence was even and has not changed. Whether a stamp is pending
 * is kept apart from its fields: it is while the armed and consumed generations differ.
 */
#include "app/audio/engine/AETimeStampSeqLock.h"

namespace vantle {

namespace {
constexpr int readAttempts = 4;
}

void AETimeStampSeqLock::arm(const AudioTimeStamp& stamp)
{
    const std::uint32_t start = sequence_.load(std::memory_order_relaxed);
    sequence_.store(start + 1, std::memory_order_relaxed);
    // Keeps the odd sequence number ahead of the field stores, so a reader that sees a new field
    // also sees that a write began.
    std::atomic_thread_fence(std::memory_order_release);
    sampleTime_.store(stamp.mSampleTime, std::memory_order_relaxed);
    hostTime_.store(stamp.mHostTime, std::memory_order_relaxed);
    flags_.store(stamp.mFlags, std::memory_order_relaxed);
    armedGeneration_.store(armedGeneration_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    sequence_.store(start + 2, std::memory_order_release);
}

void AETimeStampSeqLock::disarm()
{
    consumedGeneration_.store(armedGeneration_.load(std::memory_order_relaxed), std::memory_order_release);
}

bool AETimeStampSeqLock::armed() const
{
    return armedGeneration_.load(std::memory_order_acquire) != consumedGeneration_.load(std::memory_order_acquire);
}

bool AETimeStampSeqLock::read(AudioTimeStamp* stamp, std::uint64_t* generation) const
{
    for (int attempt = 0; attempt < readAttempts; ++attempt) {
        const std::uint32_t before = sequence_.load(std::memory_order_acquire);
        if (before & 1) continue;
        AudioTimeStamp value;
        value.mSampleTime = sampleTime_.load(std::memory_order_relaxed);
        value.mHostTime = hostTime_.load(std::memory_order_relaxed);
        value.mFlags = flags_.load(std::memory_order_relaxed);
        const std::uint64_t armedGeneration = armedGeneration_.load(std::memory_order_relaxed);
        // Keeps the field loads ahead of the second look at the sequence, which would otherwise
        // prove nothing.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (sequence_.load(std::memory_order_relaxed) != before) continue;
        *generation = armedGeneration;
        *stamp = armedGeneration != consumedGeneration_.load(std::memory_order_acquire) ? value : AudioTimeStamp{};
        return true;
    }
    return false;
}

void AETimeStampSeqLock::consume(std::uint64_t generation)
{
    // If generation 4 was armed after the reader took 3, storing 3 leaves the newer stamp armed.
    consumedGeneration_.store(generation, std::memory_order_release);
}

} // namespace vantle
