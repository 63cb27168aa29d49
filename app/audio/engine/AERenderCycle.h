// The per-cycle record every render block and process function receives (read-only for
// them), and the cycle functions that output the stack's buffers. Audio thread only.
#pragma once

#include "app/audio/engine/AEAudioTypes.h"
#include "app/audio/engine/AEChannelSet.h"

#include <cstdint>

namespace vantle {

struct AEBufferStack;

// An additional output; the first field is never read.
struct AERenderCycleOutputEntry {
    std::uint64_t reserved = 0;
    const AudioBufferList* bufferList = nullptr;
};

struct AERenderCycle {
    const AudioBufferList* output = nullptr;  // already silenced
    std::int32_t outputCount = 0;
    const AERenderCycleOutputEntry* outputs = nullptr;
    std::uint32_t frames = 0;
    double sampleRate = 0.0;
    const AudioTimeStamp* timestamp = nullptr;  // sample time = the renderer's, sample-time-valid set
    AEBufferStack* stack = nullptr;
    std::int32_t flags = 0;
};

// Adds the top `count` stack buffers (0 = all) into the cycle's output; the stack stays.
void AERenderCycleOutput(const AERenderCycle* cycle, int count);
// The same into output channels `channels` (both ends clamped to the output's last channel).
void AERenderCycleOutputToChannels(const AERenderCycle* cycle, int count, AEChannelSet channels);
// Sets the stack's frame count and time stamp from the cycle.
void AERenderCyclePrepareStack(const AERenderCycle* cycle);

} // namespace vantle
