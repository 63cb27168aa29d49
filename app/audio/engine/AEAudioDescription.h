// The engine's canonical sample format: 32-bit float, packed, non-interleaved linear PCM,
// two channels unless told otherwise; the sample rate is filled in per use.
#pragma once

#include "app/audio/engine/AEAudioTypes.h"

namespace vantle {

// Float, packed, non-interleaved: 41.
inline constexpr std::uint32_t AEAudioDescriptionFormatFlags = AudioStreamBasicDescription::isFloat
    | AudioStreamBasicDescription::isPacked | AudioStreamBasicDescription::isNonInterleaved;

// Sample rate 0 (to be filled in), 4 bytes per packet and frame, 1 frame per packet,
// 2 channels, 32 bits per channel.
inline constexpr AudioStreamBasicDescription AEAudioDescription = {
    0.0, AudioStreamBasicDescription::linearPCM, AEAudioDescriptionFormatFlags, 4, 1, 4, 2, 32, 0};

// AEAudioDescription with the channel count and the sample rate replaced.
AudioStreamBasicDescription AEAudioDescriptionMake(std::uint32_t channels, double sampleRate);

} // namespace vantle
