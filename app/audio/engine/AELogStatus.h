// The engine's status log: every failed platform call is reported here with the call's
// text, the source file and the line. At most 9 lines a second reach the log (the 10th
// of a second is replaced by "Sonoraft: Suppressing some messages"), and nothing is
// written on the engine's current real-time thread (AEAudioThreadMark). Any thread may
// call it; the rate limiter keeps its state in one atomic word.
#pragma once

#include "app/audio/engine/AEAudioTypes.h"

#include <functional>
#include <string>

namespace vantle {

// Reports `status` when it is not 0; answers status == 0, so callers can write
// `if (!AELogStatus(result, "AudioUnitRender", "AEAudioUnitModule.cpp", __LINE__)) ...`.
// `file` may carry folders: only its last component is written.
bool AELogStatus(OSStatus status, const char* operation, const char* file, int line);

// The same with this source file's name and line.
#define AE_LOG_STATUS(status, operation) ::vantle::AELogStatus((status), (operation), __FILE__, __LINE__)

// Writes a line of the engine's own (not a status) under the same rules.
void AELogMessage(const std::string& line);

// True when one more line may be written now (counts the line).
bool AELogRateLimit();

// The text AELogStatus writes for a status (no rate limit, no thread check).
std::string AEStatusLogLine(OSStatus status, const char* operation, const char* file, int line);

// Tests: the clock the rate limiter reads (seconds, monotonic; nullptr restores the host
// clock), and forgetting the current window.
void AELogStatusSetClockForTesting(std::function<double()> clock);
void AELogStatusResetRateLimitForTesting();

} // namespace vantle
