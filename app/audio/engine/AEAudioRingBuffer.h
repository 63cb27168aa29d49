// A byte ring of audio blocks together with its canonical format (AEAudioDescriptionMake
// of a channel count and rate): the form the audio modules hand audio over in. Same
// single-producer single-consumer rule as the ring; set-up and teardown on the main thread.
// A ring that is in use by an audio thread is never re-formatted in place: build a new one
// and swap it through an AEManagedValue.
#pragma once

#include "app/audio/engine/AEAudioTypes.h"
#include "app/audio/engine/TPCircularBuffer.h"

namespace vantle {

struct AEAudioRingBuffer {
    TPCircularBuffer buffer;
    AudioStreamBasicDescription format;
};

// Bytes requested for a ring of `maxFrames` frames of `channels` channels:
// bytes + min(0.15 × bytes, 2048), bytes = channels × maxFrames × 4.
std::int32_t AEAudioRingBufferCapacityBytes(std::uint32_t maxFrames, std::uint32_t channels);

bool AEAudioRingBufferInit(AEAudioRingBuffer* ring, std::uint32_t maxFrames, std::uint32_t channels, double sampleRate);
void AEAudioRingBufferDestroy(AEAudioRingBuffer* ring);
void AEAudioRingBufferDiscardAll(AEAudioRingBuffer* ring);
void AEAudioRingBufferSetAtomicUpdates(AEAudioRingBuffer* ring, bool atomic);
// Empties the ring, then changes the format; the byte capacity stays.
void AEAudioRingBufferSetChannelsAndRate(AEAudioRingBuffer* ring, std::uint32_t channels, double sampleRate);

bool AEAudioRingBufferEnqueue(AEAudioRingBuffer* ring, const AudioBufferList* bufferList,
                              const AudioTimeStamp* timestamp, std::uint32_t frames);
AudioBufferList* AEAudioRingBufferReserve(AEAudioRingBuffer* ring, std::uint32_t frames, const AudioTimeStamp* timestamp);
void AEAudioRingBufferProduce(AEAudioRingBuffer* ring, const AudioTimeStamp* timestamp);

std::uint32_t AEAudioRingBufferAvailableFrames(AEAudioRingBuffer* ring, AudioTimeStamp* outTimestamp);
void AEAudioRingBufferPeek(AEAudioRingBuffer* ring, std::uint32_t* ioFrames, const AudioBufferList* bufferList,
                           AudioTimeStamp* outTimestamp);
void AEAudioRingBufferDequeue(AEAudioRingBuffer* ring, std::uint32_t* ioFrames, const AudioBufferList* bufferList,
                              AudioTimeStamp* outTimestamp);
// The oldest block's list when `after` is nullptr, else the block after `after`.
AudioBufferList* AEAudioRingBufferFirstBufferList(AEAudioRingBuffer* ring, AudioTimeStamp* outTimestamp,
                                                  const AudioBufferList* after);
void AEAudioRingBufferConsumeFirst(AEAudioRingBuffer* ring);
void AEAudioRingBufferConsumePartial(AEAudioRingBuffer* ring, std::uint32_t frames);
std::uint32_t AEAudioRingBufferFreeFrames(AEAudioRingBuffer* ring);

} // namespace vantle
