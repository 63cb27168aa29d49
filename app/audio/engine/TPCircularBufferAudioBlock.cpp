/*
 * Stores audio in the ring as self-contained blocks: a header with time stamp, total length and
 * buffer list, followed by the samples of each buffer. The producer reserves a block at the head,
 * fills it through the returned list and then produces it; until then the consumer cannot see it,
 * and another reservation would reuse the same place. The consumer starts at the tail and steps
 * from block to block by totalLength, removing blocks whole or from the front. Blocks start and
 * end on 16-byte boundaries, and the arithmetic relies on the ring holding nothing but such
 * blocks.
 */
#include "app/audio/engine/TPCircularBufferAudioBlock.h"

#include "app/audio/engine/AEHostTime.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vantle {

namespace {

// Rounds up to the next multiple of 16: 33 becomes 48, and 48 stays 48.
constexpr std::uintptr_t align16(std::uintptr_t value)
{
    return (value + 15) & ~std::uintptr_t(15);
}

// Steps back from a list to the header that contains it, so it is valid only for lists that live
// inside the ring.
TPCircularBufferABLBlockHeader* headerOf(const AudioBufferList* list)
{
    return reinterpret_cast<TPCircularBufferABLBlockHeader*>(reinterpret_cast<std::uintptr_t>(list)
                                                              - offsetof(TPCircularBufferABLBlockHeader, bufferList));
}

// Non-interleaved audio has one buffer per channel; interleaved audio has a single buffer, and
// mBytesPerFrame then spans its channels.
std::uint32_t bufferCountOf(const AudioStreamBasicDescription* format)
{
    return (format->mFormatFlags & AudioStreamBasicDescription::isNonInterleaved) ? format->mChannelsPerFrame : 1;
}

// Where each buffer's samples start and where the block ends, for a block at `block`.
std::uintptr_t layOut(std::uintptr_t block, std::uint32_t bufferCount, std::uint32_t bytesPerBuffer,
                      AudioBufferList* list)
{
    // The first buffer starts at the aligned end of the header, each further one at the aligned
    // end of the one before. With a null list only the end address is computed.
    std::uintptr_t cursor = align16(block + TPCircularBufferABLHeaderSize(bufferCount));
    for (std::uint32_t i = 0; i < bufferCount; ++i) {
        if (list) {
            list->mBuffers[i].mNumberChannels = 1;
            list->mBuffers[i].mDataByteSize = bytesPerBuffer;
            list->mBuffers[i].mData = reinterpret_cast<void*>(cursor);
        }
        cursor = align16(cursor + bytesPerBuffer);
    }
    return cursor;
}

} // namespace

AudioBufferList* TPCircularBufferReserveAudioBufferList(TPCircularBuffer* buffer, std::uint32_t bufferCount,
                                                         std::uint32_t bytesPerBuffer, const AudioTimeStamp* timestamp)
{
    if (bufferCount == 0) return nullptr;
    std::uint32_t available = 0;
    void* head = TPCircularBufferHead(buffer, &available);
    if (!head) return nullptr;
    const auto block = reinterpret_cast<std::uintptr_t>(head);
    // Sizes in 64 bits: a hostile byte count must not wrap round into "fits".
    const std::uint64_t total = std::uint64_t(align16(block + TPCircularBufferABLHeaderSize(bufferCount)) - block)
        + std::uint64_t(bufferCount) * ((std::uint64_t(bytesPerBuffer) + 15) & ~std::uint64_t(15));
    // Each buffer counts with its padding, so two buffers of 1000 bytes need 2016 bytes besides
    // the header.
    if (total > available) return nullptr;

    auto* header = static_cast<TPCircularBufferABLBlockHeader*>(head);
    // Without a time stamp the block gets an all-zero one, so no stale ring bytes are taken for a
    // time.
    header->timestamp = timestamp ? *timestamp : AudioTimeStamp{};
    header->totalLength = std::uint32_t(total);
    header->padding = 0;
    header->bufferList.mNumberBuffers = bufferCount;
    layOut(block, bufferCount, bytesPerBuffer, &header->bufferList);
    return &header->bufferList;
}

AudioBufferList* TPCircularBufferReserveAudioBufferListForFormat(TPCircularBuffer* buffer,
                                                                  const AudioStreamBasicDescription* format,
                                                                  std::uint32_t frames, const AudioTimeStamp* timestamp)
{
    const std::uint64_t bytes = std::uint64_t(format->mBytesPerFrame) * frames;
    // A product beyond 32 bits is refused, not truncated: 4 bytes times 2^30 frames would
    // otherwise become 0.
    if (bytes > UINT32_MAX) return nullptr;
    return TPCircularBufferReserveAudioBufferList(buffer, bufferCountOf(format), std::uint32_t(bytes), timestamp);
}

void TPCircularBufferProduceAudioBufferList(TPCircularBuffer* buffer, const AudioTimeStamp* timestamp)
{
    std::uint32_t available = 0;
    void* head = TPCircularBufferHead(buffer, &available);
    if (!head) return;
    auto* header = static_cast<TPCircularBufferABLBlockHeader*>(head);
    // A null time stamp keeps the one given when the block was reserved.
    if (timestamp) header->timestamp = *timestamp;
    const AudioBufferList& list = header->bufferList;
    if (list.mNumberBuffers == 0) return;
    // The final length follows from the last buffer, so a producer that got less audio than it
    // reserved lowers mDataByteSize in the list first. If the last of two 1024-byte buffers is cut
    // to 500, the block ends at 512 in it and the other 512 bytes are not used up.
    const AudioBuffer& last = list.mBuffers[list.mNumberBuffers - 1];
    const std::uintptr_t end = align16(reinterpret_cast<std::uintptr_t>(last.mData) + last.mDataByteSize);
    const std::uintptr_t total = end - reinterpret_cast<std::uintptr_t>(head);
    // A producer that grew a buffer past what it reserved gets nothing published.
    if (total > header->totalLength || total > available) return;
    header->totalLength = std::uint32_t(total);
    TPCircularBufferProduce(buffer, header->totalLength);
}

// Returns true when there is nothing to copy and false only when the audio does not fit or its
// size exceeds 32 bits.
bool TPCircularBufferCopyInAudioBufferList(TPCircularBuffer* buffer, const AudioBufferList* bufferList,
                                           const AudioTimeStamp* timestamp, std::uint32_t frames,
                                           const AudioStreamBasicDescription* format)
{
    if (frames == 0 || !bufferList || bufferList->mNumberBuffers == 0) return true;
    // For TPCircularBufferAllFrames the first source buffer sets the size for all of them, and
    // `format` is not read.
    std::uint64_t bytes = frames == TPCircularBufferAllFrames ? bufferList->mBuffers[0].mDataByteSize
                                                              : std::uint64_t(frames) * format->mBytesPerFrame;
    if (bytes == 0) return true;
    if (bytes > UINT32_MAX) return false;
    AudioBufferList* target = TPCircularBufferReserveAudioBufferList(buffer, bufferList->mNumberBuffers,
                                                                     std::uint32_t(bytes), timestamp);
    if (!target) return false;
    for (std::uint32_t i = 0; i < bufferList->mNumberBuffers; ++i) {
        const AudioBuffer& source = bufferList->mBuffers[i];
        const std::uint32_t copied = std::min<std::uint32_t>(std::uint32_t(bytes), source.mDataByteSize);
        if (source.mData) std::memcpy(target->mBuffers[i].mData, source.mData, copied);
        // A source buffer shorter than the block is filled up with zeros: 300 of 512 bytes leave
        // 212 to clear. Otherwise old ring contents would be heard.
        if (copied < bytes) std::memset(static_cast<char*>(target->mBuffers[i].mData) + copied, 0, bytes - copied);
    }
    // The time stamp is already in the header from the reservation.
    TPCircularBufferProduceAudioBufferList(buffer, nullptr);
    return true;
}

AudioBufferList* TPCircularBufferFirstBufferList(TPCircularBuffer* buffer, AudioTimeStamp* outTimestamp)
{
    std::uint32_t available = 0;
    void* tail = TPCircularBufferTail(buffer, &available);
    if (!tail) {
        if (outTimestamp) *outTimestamp = AudioTimeStamp{};
        return nullptr;
    }
    auto* header = static_cast<TPCircularBufferABLBlockHeader*>(tail);
    if (outTimestamp) *outTimestamp = header->timestamp;
    return &header->bufferList;
}

// `bufferList` must come from a walk that began at the current tail, because its address is
// compared with the filled span. A block beyond the ring's end is reached without special
// handling, through the second view.
AudioBufferList* TPCircularBufferNextBufferListAfter(TPCircularBuffer* buffer, const AudioBufferList* bufferList,
                                                     AudioTimeStamp* outTimestamp)
{
    std::uint32_t available = 0;
    void* tail = TPCircularBufferTail(buffer, &available);
    if (!tail || !bufferList) {
        if (outTimestamp) *outTimestamp = AudioTimeStamp{};
        return nullptr;
    }
    auto* header = headerOf(bufferList);
    const auto next = reinterpret_cast<std::uintptr_t>(header) + header->totalLength;
    const auto end = reinterpret_cast<std::uintptr_t>(tail) + available;
    // A length of 0 would return the same block for ever, so it ends the walk like the end of the
    // filled span does.
    if (header->totalLength == 0 || next >= end) {
        if (outTimestamp) *outTimestamp = AudioTimeStamp{};
        return nullptr;
    }
    auto* nextHeader = reinterpret_cast<TPCircularBufferABLBlockHeader*>(next);
    if (outTimestamp) *outTimestamp = nextHeader->timestamp;
    return &nextHeader->bufferList;
}

void TPCircularBufferConsumeFirstBufferList(TPCircularBuffer* buffer)
{
    std::uint32_t available = 0;
    void* tail = TPCircularBufferTail(buffer, &available);
    if (!tail) return;
    auto* header = static_cast<TPCircularBufferABLBlockHeader*>(tail);
    // The bound keeps the fill count from going below 0 if a header claims more than is filled.
    TPCircularBufferConsume(buffer, std::min(header->totalLength, available));
}

// Affects the first block only: frames beyond its end are not taken from the next one. Since the
// header may move, lists obtained earlier must be fetched again afterwards.
void TPCircularBufferConsumeNextBufferListPartial(TPCircularBuffer* buffer, std::int32_t frames,
                                                  const AudioStreamBasicDescription* format)
{
    if (frames <= 0) return;
    std::uint32_t available = 0;
    void* tail = TPCircularBufferTail(buffer, &available);
    if (!tail) return;
    auto* header = static_cast<TPCircularBufferABLBlockHeader*>(tail);
    const std::uint64_t bytes = std::uint64_t(frames) * format->mBytesPerFrame;
    // Taking all of the block, or more, removes it together with its header and padding.
    if (header->bufferList.mNumberBuffers == 0 || bytes >= header->bufferList.mBuffers[0].mDataByteSize) {
        TPCircularBufferConsume(buffer, std::min(header->totalLength, available));
        return;
    }
    for (std::uint32_t i = 0; i < header->bufferList.mNumberBuffers; ++i) {
        AudioBuffer& entry = header->bufferList.mBuffers[i];
        const std::uint32_t step = std::min<std::uint32_t>(std::uint32_t(bytes), entry.mDataByteSize);
        // The remaining samples stay where they are; only the list's pointers and sizes change.
        entry.mData = static_cast<char*>(entry.mData) + step;
        entry.mDataByteSize -= step;
    }
    // The stamp has to name the first remaining frame, so each valid time moves on by what was
    // consumed.
    if (header->timestamp.mFlags & AudioTimeStamp::sampleTimeValid) header->timestamp.mSampleTime += frames;
    if ((header->timestamp.mFlags & AudioTimeStamp::hostTimeValid) && format->mSampleRate > 0)
        header->timestamp.mHostTime += AEHostTicksFromSeconds(double(frames) / format->mSampleRate);

    // Move the header up to the data, keeping 16-byte alignment; the consumed samples'
    // space goes back to the ring.
    const std::uint32_t shift = std::uint32_t(bytes) & ~15u;
    // Taking 101 frames of 4 bytes moves the data by 404 bytes but the header by 400; the other 4
    // bytes stay in the block until it is consumed whole. Below 16 bytes the header does not move
    // at all. As the data moves at least as far as the header, the header never lands on unread
    // samples.
    if (shift == 0) return;
    const std::uint32_t headerSize = TPCircularBufferABLHeaderSize(header->bufferList.mNumberBuffers);
    auto* moved = reinterpret_cast<TPCircularBufferABLBlockHeader*>(reinterpret_cast<char*>(header) + shift);
    // Old and new header overlap when the shift is smaller than the header, which rules out
    // memcpy.
    std::memmove(moved, header, headerSize);
    // The start moves up by `shift` and the length drops by as much, so the block still ends where
    // the next one begins.
    moved->totalLength -= shift;
    // Comes last, because the space given back, old header included, may be overwritten by the
    // producer at once.
    TPCircularBufferConsume(buffer, shift);
}

// Copies across block borders: 700 frames from two blocks of 512 take 512 from the first and 188
// from the second, which keeps 324 if `consume` is set. Without `consume` the ring is left as it
// was. A null output list copies nothing but still counts, and still consumes. `ioFrames` returns
// the frames actually covered.
void _TPCircularBufferCopyOutBufferListFrames(TPCircularBuffer* buffer, std::uint32_t* ioFrames,
                                              const AudioBufferList* outputBufferList, AudioTimeStamp* outTimestamp,
                                              const AudioStreamBasicDescription* format, bool consume)
{
    const std::uint32_t bytesPerFrame = format->mBytesPerFrame;
    if (bytesPerFrame == 0) {
        *ioFrames = 0;
        if (outTimestamp) *outTimestamp = AudioTimeStamp{};
        return;
    }
    const std::uint64_t wanted = std::uint64_t(*ioFrames) * bytesPerFrame;
    std::uint64_t copied = 0;
    AudioBufferList* list = TPCircularBufferFirstBufferList(buffer, outTimestamp);
    while (list && copied < wanted && list->mNumberBuffers > 0) {
        const std::uint32_t blockBytes = list->mBuffers[0].mDataByteSize;
        const std::uint32_t bytes = std::uint32_t(std::min<std::uint64_t>(wanted - copied, blockBytes));
        if (outputBufferList) {
            // Buffers that only one side has are left alone.
            const std::uint32_t buffers = std::min(outputBufferList->mNumberBuffers, list->mNumberBuffers);
            for (std::uint32_t i = 0; i < buffers; ++i) {
                std::memcpy(static_cast<char*>(outputBufferList->mBuffers[i].mData) + copied, list->mBuffers[i].mData,
                            bytes);
            }
        }
        copied += bytes;
        if (consume) {
            TPCircularBufferConsumeNextBufferListPartial(buffer, std::int32_t(bytes / bytesPerFrame), format);
            // The consumed block or its header has moved, so the walk starts again at the tail.
            // The null argument preserves the time stamp of the first frame copied.
            list = TPCircularBufferFirstBufferList(buffer, nullptr);
        } else {
            list = TPCircularBufferNextBufferListAfter(buffer, list, nullptr);
        }
        // An empty block would make no progress, so it ends the copy.
        if (bytes == 0) break;
    }
    *ioFrames = std::uint32_t(copied / bytesPerFrame);
    // The first block's stamp was filled in before it was known whether anything would be copied.
    if (copied == 0 && outTimestamp) *outTimestamp = AudioTimeStamp{};
}

std::uint32_t TPCircularBufferCountFrames(TPCircularBuffer* buffer, AudioTimeStamp* outTimestamp,
                                          const AudioStreamBasicDescription* format)
{
    if (format->mBytesPerFrame == 0) return 0;
    std::uint64_t bytes = 0;
    for (AudioBufferList* list = TPCircularBufferFirstBufferList(buffer, outTimestamp); list;
         list = TPCircularBufferNextBufferListAfter(buffer, list, nullptr)) {
        // The first buffer stands for the block, since the buffers of a block are taken to be
        // equally long.
        if (list->mNumberBuffers > 0) bytes += list->mBuffers[0].mDataByteSize;
    }
    return std::uint32_t(bytes / format->mBytesPerFrame);
}

// Counts frames from the tail up to the first block whose sample time does not follow from the
// block before it.
std::uint32_t TPCircularBufferCountContiguousFrames(TPCircularBuffer* buffer, AudioTimeStamp* outTimestamp,
                                                    const AudioStreamBasicDescription* format,
                                                    std::uint32_t contiguousToleranceSampleTime,
                                                    std::uint32_t wrapSize)
{
    const std::uint32_t bytesPerFrame = format->mBytesPerFrame;
    if (bytesPerFrame == 0) return 0;
    AudioTimeStamp timestamp{};
    AudioBufferList* list = TPCircularBufferFirstBufferList(buffer, &timestamp);
    if (outTimestamp) *outTimestamp = timestamp;
    if (!list || list->mNumberBuffers == 0) return 0;
    std::uint32_t blockFrames = list->mBuffers[0].mDataByteSize / bytesPerFrame;
    std::uint64_t frames = blockFrames;
    double previousSampleTime = timestamp.mSampleTime;
    while ((list = TPCircularBufferNextBufferListAfter(buffer, list, &timestamp)) && list->mNumberBuffers > 0) {
        if (contiguousToleranceSampleTime != TPCircularBufferAnyTolerance) {
            double expected = previousSampleTime + blockFrames;
            // For sample times that wrap at 48000, a block of 512 frames at 47900 should be
            // followed by 48412 - 48000 = 412.
            if (wrapSize > 0 && expected > wrapSize) expected = std::fmod(expected, double(wrapSize));
            const double difference = std::fabs(timestamp.mSampleTime - expected);
            // The second test catches neighbours on either side of the wrap: expected 48000 and
            // found 0 differ by 48000, exactly one wrap, and count as continuous.
            const bool continues = difference <= contiguousToleranceSampleTime
                || (wrapSize > 0 && std::fabs(difference - wrapSize) <= contiguousToleranceSampleTime);
            if (!continues) break;
        }
        blockFrames = list->mBuffers[0].mDataByteSize / bytesPerFrame;
        frames += blockFrames;
        // The next block is measured against the stamp found, not the expected one, so small
        // deviations within the tolerance do not add up.
        previousSampleTime = timestamp.mSampleTime;
    }
    return std::uint32_t(frames);
}

std::uint32_t TPCircularBufferFreeFrames(TPCircularBuffer* buffer, const AudioStreamBasicDescription* format)
{
    const std::uint32_t bufferCount = bufferCountOf(format);
    if (bufferCount == 0 || format->mBytesPerFrame == 0) return 0;
    std::uint32_t available = 0;
    if (!TPCircularBufferHead(buffer, &available)) return 0;
    // Measuring from address 0 gives the right header size because blocks keep the head on a
    // 16-byte boundary.
    const std::uint32_t headerEnd = std::uint32_t(align16(TPCircularBufferABLHeaderSize(bufferCount)));
    if (available <= headerEnd) return 0;
    // Rounded down, since a reservation rounds each buffer up: 10000 bytes for two buffers give
    // 5000 each, then 4992, which is 1248 frames of 4 bytes.
    const std::uint32_t share = ((available - headerEnd) / bufferCount) & ~15u;
    return share / format->mBytesPerFrame;
}

} // namespace vantle
