/*
 * Starts from the canonical constant; the byte sizes stay at 4 because each channel has its own
 * buffer.
 */
#include "app/audio/engine/AEAudioDescription.h"

namespace vantle {

AudioStreamBasicDescription AEAudioDescriptionMake(std::uint32_t channels, double sampleRate)
{
    AudioStreamBasicDescription description = AEAudioDescription;
    description.mChannelsPerFrame = channels;
    description.mSampleRate = sampleRate;
    return description;
}

} // namespace vantle
