/*
 * Mixes the stack into the cycle's output, whole or by channel range, and passes the cycle's
 * frames and time to the stack.
 */
#include "app/audio/engine/AERenderCycle.h"

#include "app/audio/engine/AEBufferStack.h"

#include <algorithm>

namespace vantle {

void AERenderCycleOutput(const AERenderCycle* cycle, int count)
{
    AEBufferStackAddToBufferList(cycle->stack, count, cycle->output);
}

void AERenderCycleOutputToChannels(const AERenderCycle* cycle, int count, AEChannelSet channels)
{
    const AudioBufferList* output = cycle->output;
    if (!output || output->mNumberBuffers == 0) return;
    const std::int32_t last = std::int32_t(output->mNumberBuffers) - 1;
    // With four buffers, channels 2 to 5 give first 2 and end 3; with one buffer, channels 2 to 3
    // both fall to 0.
    const std::int32_t first = std::clamp(channels.firstChannel, 0, last);
    const std::int32_t end = std::clamp(channels.lastChannel, first, last);
    AudioBufferListStorage<32> selected{};
    selected.mNumberBuffers = std::uint32_t(std::min(end - first + 1, 32));
    // Copies buffer descriptors, not samples, so the mix lands in the output's own memory.
    for (std::uint32_t c = 0; c < selected.mNumberBuffers; ++c) selected.mBuffers[c] = output->mBuffers[first + std::int32_t(c)];
    AEBufferStackAddToBufferList(cycle->stack, count, selected.list());
}

void AERenderCyclePrepareStack(const AERenderCycle* cycle)
{
    AEBufferStackSetFrameCount(cycle->stack, cycle->frames);
    AEBufferStackSetCycleTimeStamp(cycle->stack, cycle->timestamp);
}

} // namespace vantle
