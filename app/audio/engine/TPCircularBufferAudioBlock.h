// Whole audio buffer lists with their time stamps, stored as blocks in a TPCircularBuffer.
// Block layout (every block starts on a 16-byte boundary):
//   time stamp (a 64-byte slot), total length (uint32, a multiple of 16), 4 bytes padding,
//   the buffer list (count, padding, one 16-byte entry per buffer),
//   then each buffer's samples, each starting on a 16-byte boundary.
// A header for n buffers is 96 + (n − 1) × 16 bytes. The producer side (reserve, produce,
// copy in) and the consumer side (first, next, consume, read, take, count) follow the
// ring's single-producer single-consumer rule; none of them allocates or locks.
#pragma once

#include "app/audio/engine/AEAudioTypes.h"
#include "app/audio/engine/TPCircularBuffer.h"

#include <cstdint>
#include <limits>

namespace vantle {

struct TPCircularBufferABLBlockHeader {
    AudioTimeStamp timestamp;
    std::uint8_t timestampSlot[64 - sizeof(AudioTimeStamp)];
    std::uint32_t totalLength;
    std::uint32_t padding;
    AudioBufferList bufferList;
};
static_assert(sizeof(AudioTimeStamp) <= 64);
static_assert(offsetof(TPCircularBufferABLBlockHeader, bufferList) == 72);
static_assert(sizeof(TPCircularBufferABLBlockHeader) == 96);

// Bytes of a block header for `bufferCount` buffers: 96 + (n − 1) × 16.
constexpr std::uint32_t TPCircularBufferABLHeaderSize(std::uint32_t bufferCount)
{
    return std::uint32_t(sizeof(TPCircularBufferABLBlockHeader) + (bufferCount > 1 ? bufferCount - 1 : 0) * sizeof(AudioBuffer));
}

inline constexpr std::uint32_t TPCircularBufferAllFrames = std::numeric_limits<std::uint32_t>::max();
inline constexpr std::uint32_t TPCircularBufferAnyTolerance = std::numeric_limits<std::uint32_t>::max();

// Producer side.
AudioBufferList* TPCircularBufferReserveAudioBufferList(TPCircularBuffer* buffer, std::uint32_t bufferCount,
                                                         std::uint32_t bytesPerBuffer, const AudioTimeStamp* timestamp);
AudioBufferList* TPCircularBufferReserveAudioBufferListForFormat(TPCircularBuffer* buffer,
                                                                  const AudioStreamBasicDescription* format,
                                                                  std::uint32_t frames, const AudioTimeStamp* timestamp);
void TPCircularBufferProduceAudioBufferList(TPCircularBuffer* buffer, const AudioTimeStamp* timestamp);
// `frames` of each buffer (TPCircularBufferAllFrames: all of the first buffer's bytes).
// True when stored or nothing to copy; false when the block does not fit.
bool TPCircularBufferCopyInAudioBufferList(TPCircularBuffer* buffer, const AudioBufferList* bufferList,
                                           const AudioTimeStamp* timestamp, std::uint32_t frames,
                                           const AudioStreamBasicDescription* format);

// Consumer side.
AudioBufferList* TPCircularBufferFirstBufferList(TPCircularBuffer* buffer, AudioTimeStamp* outTimestamp);
AudioBufferList* TPCircularBufferNextBufferListAfter(TPCircularBuffer* buffer, const AudioBufferList* bufferList,
                                                     AudioTimeStamp* outTimestamp);
void TPCircularBufferConsumeFirstBufferList(TPCircularBuffer* buffer);
void TPCircularBufferConsumeNextBufferListPartial(TPCircularBuffer* buffer, std::int32_t frames,
                                                  const AudioStreamBasicDescription* format);
// Copies up to *ioFrames frames into `outputBufferList` (or only counts them when it is
// nullptr), consuming them when `consume`; *ioFrames becomes the frames copied.
void _TPCircularBufferCopyOutBufferListFrames(TPCircularBuffer* buffer, std::uint32_t* ioFrames,
                                              const AudioBufferList* outputBufferList, AudioTimeStamp* outTimestamp,
                                              const AudioStreamBasicDescription* format, bool consume);
inline void TPCircularBufferReadFrames(TPCircularBuffer* buffer, std::uint32_t* ioFrames,
                                       const AudioBufferList* outputBufferList, AudioTimeStamp* outTimestamp,
                                       const AudioStreamBasicDescription* format)
{
    _TPCircularBufferCopyOutBufferListFrames(buffer, ioFrames, outputBufferList, outTimestamp, format, false);
}
inline void TPCircularBufferTakeFrames(TPCircularBuffer* buffer, std::uint32_t* ioFrames,
                                       const AudioBufferList* outputBufferList, AudioTimeStamp* outTimestamp,
                                       const AudioStreamBasicDescription* format)
{
    _TPCircularBufferCopyOutBufferListFrames(buffer, ioFrames, outputBufferList, outTimestamp, format, true);
}
std::uint32_t TPCircularBufferCountFrames(TPCircularBuffer* buffer, AudioTimeStamp* outTimestamp,
                                          const AudioStreamBasicDescription* format);
std::uint32_t TPCircularBufferCountContiguousFrames(TPCircularBuffer* buffer, AudioTimeStamp* outTimestamp,
                                                    const AudioStreamBasicDescription* format,
                                                    std::uint32_t contiguousToleranceSampleTime,
                                                    std::uint32_t wrapSize);
// Whole frames per buffer a new block could still take (0 when full).
std::uint32_t TPCircularBufferFreeFrames(TPCircularBuffer* buffer, const AudioStreamBasicDescription* format);

} // namespace vantle
