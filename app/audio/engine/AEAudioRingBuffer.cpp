/*
 * Binds a TPCircularBuffer to one audio format, so that callers work in frames while the buffer
 * below works in bytes. A producer either copies a block in with Enqueue, or fills a list from
 * Reserve and commits it with Produce. A consumer takes frames out with Dequeue, or walks the
 * stored blocks and consumes them itself. Calls that count frames hand down the ring's format,
 * which therefore has to match the blocks already stored.
 */
#include "app/audio/engine/AEAudioRingBuffer.h"

#include "app/audio/engine/AEAudioDescription.h"
#include "app/audio/engine/TPCircularBufferAudioBlock.h"

#include <algorithm>

namespace vantle {

// The product is formed in 64 bits and a result above 1073741823 becomes 0. For 1024 mono frames,
// 4096 bytes gain 614 and give 4710; for 96000 stereo frames, 768000 bytes gain the capped 2048
// and give 770048.
std::int32_t AEAudioRingBufferCapacityBytes(std::uint32_t maxFrames, std::uint32_t channels)
{
    const std::uint64_t bytes = std::uint64_t(channels) * maxFrames * 4;
    const std::uint64_t capacity = bytes + std::min<std::uint64_t>(std::uint64_t(0.15 * double(bytes)), 2048);
    return capacity > std::uint64_t(INT32_MAX) / 2 ? 0 : std::int32_t(capacity);
}

// The result must be kept: the file player skips its other ring calls, Destroy included, when this
// returned false.
bool AEAudioRingBufferInit(AEAudioRingBuffer* ring, std::uint32_t maxFrames, std::uint32_t channels, double sampleRate)
{
    ring->format = AEAudioDescriptionMake(channels, sampleRate);
    return TPCircularBufferInit(&ring->buffer, AEAudioRingBufferCapacityBytes(maxFrames, channels));
}

void AEAudioRingBufferDestroy(AEAudioRingBuffer* ring)
{
    TPCircularBufferDestroy(&ring->buffer);
}

void AEAudioRingBufferDiscardAll(AEAudioRingBuffer* ring)
{
    TPCircularBufferDiscardAll(&ring->buffer);
}

void AEAudioRingBufferSetAtomicUpdates(AEAudioRingBuffer* ring, bool atomic)
{
    TPCircularBufferSetAtomicUpdates(&ring->buffer, atomic);
}

// Emptying comes first, because blocks stored in the old format would otherwise be counted and
// read with the new one.
void AEAudioRingBufferSetChannelsAndRate(AEAudioRingBuffer* ring, std::uint32_t channels, double sampleRate)
{
    TPCircularBufferDiscardAll(&ring->buffer);
    ring->format = AEAudioDescriptionMake(channels, sampleRate);
}

bool AEAudioRingBufferEnqueue(AEAudioRingBuffer* ring, const AudioBufferList* bufferList,
                              const AudioTimeStamp* timestamp, std::uint32_t frames)
{
    return TPCircularBufferCopyInAudioBufferList(&ring->buffer, bufferList, timestamp, frames, &ring->format);
}

AudioBufferList* AEAudioRingBufferReserve(AEAudioRingBuffer* ring, std::uint32_t frames, const AudioTimeStamp* timestamp)
{
    return TPCircularBufferReserveAudioBufferListForFormat(&ring->buffer, &ring->format, frames, timestamp);
}

void AEAudioRingBufferProduce(AEAudioRingBuffer* ring, const AudioTimeStamp* timestamp)
{
    TPCircularBufferProduceAudioBufferList(&ring->buffer, timestamp);
}

std::uint32_t AEAudioRingBufferAvailableFrames(AEAudioRingBuffer* ring, AudioTimeStamp* outTimestamp)
{
    return TPCircularBufferCountFrames(&ring->buffer, outTimestamp, &ring->format);
}

void AEAudioRingBufferPeek(AEAudioRingBuffer* ring, std::uint32_t* ioFrames, const AudioBufferList* bufferList,
                           AudioTimeStamp* outTimestamp)
{
    TPCircularBufferReadFrames(&ring->buffer, ioFrames, bufferList, outTimestamp, &ring->format);
}

// `ioFrames` is the request on entry and the delivered count on return, so a caller must silence
// any shortfall itself, as the file player's render() does.
void AEAudioRingBufferDequeue(AEAudioRingBuffer* ring, std::uint32_t* ioFrames, const AudioBufferList* bufferList,
                              AudioTimeStamp* outTimestamp)
{
    TPCircularBufferTakeFrames(&ring->buffer, ioFrames, bufferList, outTimestamp, &ring->format);
}

AudioBufferList* AEAudioRingBufferFirstBufferList(AEAudioRingBuffer* ring, AudioTimeStamp* outTimestamp,
                                                  const AudioBufferList* after)
{
    return after ? TPCircularBufferNextBufferListAfter(&ring->buffer, after, outTimestamp)
                 : TPCircularBufferFirstBufferList(&ring->buffer, outTimestamp);
}

void AEAudioRingBufferConsumeFirst(AEAudioRingBuffer* ring)
{
    TPCircularBufferConsumeFirstBufferList(&ring->buffer);
}

// The count below is a signed 32-bit value, so larger requests are clamped to INT32_MAX instead of
// turning negative.
void AEAudioRingBufferConsumePartial(AEAudioRingBuffer* ring, std::uint32_t frames)
{
    TPCircularBufferConsumeNextBufferListPartial(&ring->buffer, std::int32_t(std::min<std::uint32_t>(frames, INT32_MAX)),
                                                 &ring->format);
}

std::uint32_t AEAudioRingBufferFreeFrames(AEAudioRingBuffer* ring)
{
    return TPCircularBufferFreeFrames(&ring->buffer, &ring->format);
}

} // namespace vantle
