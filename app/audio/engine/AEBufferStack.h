// The stack of pooled scratch buffers a render cycle works on. Created once (main thread)
// with all its sample memory and records preallocated; every operation after that runs on
// the audio thread and only moves list nodes: no allocation, no lock. Index 0 is the top.
// A buffer record carries a time stamp and a buffer list of up to 32 single-channel
// buffers of 32-bit float samples, each of the stack's current frame count.
#pragma once

#include "app/audio/engine/AEAudioTypes.h"

#include <cstdint>

namespace vantle {

struct AEBufferStack;

inline constexpr std::uint32_t AEBufferStackMaxChannelsPerBuffer = 32;

// Pool size 0 means 32; audio buffer count 0 means 2 × pool size. nullptr when out of memory.
AEBufferStack* AEBufferStackCreate(int poolSize);
AEBufferStack* AEBufferStackCreateWithOptions(int poolSize, int audioBufferCount);
void AEBufferStackDestroy(AEBufferStack* stack);

// `frames` must not exceed AEGetMaxFramesPerSlice.
void AEBufferStackSetFrameCount(AEBufferStack* stack, std::uint32_t frames);
std::uint32_t AEBufferStackCurrentFrameCount(const AEBufferStack* stack);
void AEBufferStackSetCycleTimeStamp(AEBufferStack* stack, const AudioTimeStamp* timestamp);
const AudioTimeStamp* AEBufferStackCycleTimeStamp(const AEBufferStack* stack);
int AEBufferStackRecordCapacity(const AEBufferStack* stack);
int AEBufferStackGetCount(const AEBufferStack* stack);

const AudioBufferList* AEBufferStackGetBuffer(const AEBufferStack* stack, int index);
// The record's time stamp (the record itself is private to the stack).
const AudioTimeStamp* AEBufferStackGetRecordTimeStamp(const AEBufferStack* stack, int index);
bool AEBufferStackIsCallerMemory(const AEBufferStack* stack, int index);

// Pushes `count` buffers of `channelCount` channels; the first one pushed (the deepest of
// them), or nullptr with the stack unchanged.
const AudioBufferList* AEBufferStackPushWithChannels(AEBufferStack* stack, int count, int channelCount);
inline const AudioBufferList* AEBufferStackPushStereo(AEBufferStack* stack, int count)
{
    return AEBufferStackPushWithChannels(stack, count, 2);
}
// Pushes a record pointing at the caller's samples (the list's header and entries are copied).
const AudioBufferList* AEBufferStackPushExternal(AEBufferStack* stack, const AudioBufferList* bufferList);
const AudioBufferList* AEBufferStackDuplicateTop(AEBufferStack* stack);
void AEBufferStackSwapTop(AEBufferStack* stack);
void AEBufferStackRemoveTop(AEBufferStack* stack, int count);
inline void AEBufferStackPop(AEBufferStack* stack, int count) { AEBufferStackRemoveTop(stack, count); }
void AEBufferStackRemoveAt(AEBufferStack* stack, int index);

// Mixes the top `count` buffers (0 = all) into one; the new top, or nullptr for count 1.
// `gains` (optional) holds one gain per buffer, top first.
const AudioBufferList* AEBufferStackMixTopWithGains(AEBufferStack* stack, int count, const float* gains);
inline const AudioBufferList* AEBufferStackMixTop(AEBufferStack* stack, int count)
{
    return AEBufferStackMixTopWithGains(stack, count, nullptr);
}
// Volume and balance ramp on the top buffer; the current values are the caller's, updated in place.
void AEBufferStackApplyVolumeAndBalance(AEBufferStack* stack, float targetVolume, float* currentVolume,
                                        float targetBalance, float* currentBalance);
inline void AEBufferStackApplyFaders(AEBufferStack* stack, float targetVolume, float* currentVolume,
                                     float targetBalance, float* currentBalance)
{
    AEBufferStackApplyVolumeAndBalance(stack, targetVolume, currentVolume, targetBalance, currentBalance);
}
void AEBufferStackSilenceTop(AEBufferStack* stack);
// Adds the top `count` buffers (0 = all) into the caller's list, leaving the stack as it is.
void AEBufferStackAddToBufferList(AEBufferStack* stack, int count, const AudioBufferList* bufferList);
// Empties the stack, returning every record and buffer to its pool.
void AEBufferStackClear(AEBufferStack* stack);
inline void AEBufferStackReset(AEBufferStack* stack) { AEBufferStackClear(stack); }

} // namespace vantle
