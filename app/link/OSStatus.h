// Status codes of the companion link's video path and their names in log lines. The
// encoder and decoder report failures with these codes (the peers' own numbering), and
// every log line that names a status uses `debugName`.
#pragma once

#include <QString>

#include <cstdint>

namespace vantle {

using OSStatus = std::int32_t;

namespace VideoStatus {
inline constexpr OSStatus success = 0;
inline constexpr OSStatus invalidSerializedSampleDescription = -12714;
inline constexpr OSStatus formatDescriptionInvalidParameter = -12710;
inline constexpr OSStatus blockBufferBadLength = -12704;
inline constexpr OSStatus invalidSlice = -12719;
inline constexpr OSStatus decoderBadData = -12909;
inline constexpr OSStatus decoderReferenceMissing = -17694;
inline constexpr OSStatus invalidSession = -12903;
inline constexpr OSStatus formatNotSupported = 1718449215;   // 'fmt?'
inline constexpr OSStatus bufferEmpty = -66686;
inline constexpr OSStatus invalidDevice = -66680;
inline constexpr OSStatus arrayTooSmall = -12737;
inline constexpr OSStatus requiredParameterMissing = -12731;
inline constexpr OSStatus sampleIndexOutOfRange = -12734;
} // namespace VideoStatus

// The status's name ("SUCCESS", "kVTInvalidSessionErr", ...), or its signed decimal text
// when it has none. Any thread.
QString debugName(OSStatus status);

} // namespace vantle
