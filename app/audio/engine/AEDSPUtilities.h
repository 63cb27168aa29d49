// The engine's sample arithmetic on caller memory: gain, linear and sine ramps, smoothed
// gain, volume and balance, mixing with channel adaptation, crossfades, fader-law
// conversions and peak finding. Buffer lists are 32-bit float, non-interleaved; functions
// taking an input and an output may run in place. Everything is allocation-free and safe
// on the audio thread (peak finding with sortByHeight excepted: it uses a scratch that grows).
#pragma once

#include "app/audio/engine/AEAudioTypes.h"

#include <cstdint>

namespace vantle {

inline constexpr float AEDSPEpsilon = 1.1920929e-7f;

void AEDSPScaleByGain(const AudioBufferList* input, std::uint32_t frames, const AudioBufferList* output, float gain);
void AEDSPScaleByRamp(const AudioBufferList* input, float* start, std::uint32_t frames, const AudioBufferList* output,
                      float step);
// In place; gains into `scratch` (frames floats) or, when nullptr, into a process-wide
// scratch of 8192 floats (one audio thread only).
void AEDSPScaleBySineRamp(const AudioBufferList* list, float* start, std::uint32_t frames, float* scratch, float step);

void AEDSPGlideGain(const AudioBufferList* input, float* currentGain, std::uint32_t frames,
                    std::uint32_t maxRampFrames, const AudioBufferList* output, float targetGain, float rampStep);
inline constexpr std::uint32_t AEDSPGlideMaxRampFrames = 512;
inline constexpr float AEDSPGlideRampStep = 1.0f / 8192.0f;
inline void AEDSPGlideGainDefault(const AudioBufferList* input, float* currentGain, std::uint32_t frames,
                                  const AudioBufferList* output, float targetGain)
{
    AEDSPGlideGain(input, currentGain, frames, AEDSPGlideMaxRampFrames, output, targetGain, AEDSPGlideRampStep);
}
void AEDSPGlideGainMono(const float* input, float* currentGain, std::uint32_t frames, float* output, float targetGain);
// Either current pointer may be nullptr: the target is then used and nothing written back.
void AEDSPGlideVolumeAndBalance(const AudioBufferList* input, float targetVolume, float* currentVolume,
                                float targetBalance, float* currentBalance, std::uint32_t frames,
                                const AudioBufferList* output);

// frames 0: the output's first buffer's byte size / 4.
void AEDSPMixLists(const AudioBufferList* a, const AudioBufferList* b, float gainA, float gainB, bool monoToStereo,
                   std::uint32_t frames, const AudioBufferList* output);
void AEDSPMixChannels(const float* a, const float* b, float gainA, float gainB, std::uint32_t frames, float* output);
void AEDSPCrossfade(const AudioBufferList* a, const AudioBufferList* b, const AudioBufferList* output,
                    std::uint32_t frames);

// Fader law: position 0..1 ↔ decibels (−∞ at 0).
double AEDSPDecibelsFromFaderPosition(double position, double minimumDb, double kneeDb, double maximumDb);
double AEDSPFaderPositionFromDecibels(double decibels, double minimumDb, double kneeDb, double maximumDb);

// Up to maximumPeaks indices of local maxima between start and end (backwards when
// end < start); returns how many were written to `peaks`.
int AEDSPLocatePeaks(const float* values, int start, int end, int minimumSpacing, bool sortByHeight, int* peaks,
                     int maximumPeaks, float riseThreshold, float fallThreshold);

} // namespace vantle
