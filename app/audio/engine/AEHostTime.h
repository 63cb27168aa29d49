// Host-clock ticks and the time stamps made from them. Host ticks are CLOCK_MONOTONIC
// nanoseconds, so one second is 1e9 ticks. Every function here is safe on any thread,
// including the audio threads (the clock is read through the vDSO, without a system call).
#pragma once

#include "app/audio/engine/AEAudioTypes.h"

#include <cstdint>

namespace vantle {

// The all-zero time stamp (no valid field): "as soon as possible".
inline constexpr AudioTimeStamp AETimeStampZero = {};

// Sets up the timebase once per process (thread-safe); the conversions call it themselves
// when the factors are still unset.
void AEHostTimeInit();

// Seconds per tick and ticks per second (1e-9 and 1e9 once initialised, 0 before).
double AEHostTimeSecondsPerTick();
double AEHostTimeTicksPerSecond();

std::uint64_t AEHostTimeNow();
double AEHostTimeNowSeconds();

// round(seconds × ticks per second), halves away from zero. Seconds must not be negative.
std::uint64_t AEHostTicksFromSeconds(double seconds);
double AEHostTicksToSeconds(std::uint64_t ticks);

// All zeros for 0; otherwise only the host time, flagged valid.
AudioTimeStamp AETimeStampFromHostTicks(std::uint64_t ticks);
// Only the sample time, flagged valid (also for 0).
AudioTimeStamp AETimeStampFromSampleTime(double sampleTime);

} // namespace vantle
