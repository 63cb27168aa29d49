/*
 * Turns a status code into text for log lines through one table that covers every constant of
 * VideoStatus. Codes of several families share the table because each is a plain 32-bit integer
 * and their numbers differ; in a hash, a second entry with the same number would replace the
 * first.
 */
#include "app/link/OSStatus.h"

#include <QHash>

namespace vantle {

QString debugName(OSStatus status)
{
    // Built once, on first use; a function-local static is initialised thread-safely.
    static const QHash<OSStatus, QString> names = {
        {VideoStatus::success, QStringLiteral("SUCCESS")},
        {VideoStatus::invalidSerializedSampleDescription,
         QStringLiteral("kCMFormatDescriptionBridgeError_InvalidSerializedSampleDescription")},
        {VideoStatus::formatDescriptionInvalidParameter, QStringLiteral("kCMFormatDescriptionError_InvalidParameter")},
        {VideoStatus::blockBufferBadLength, QStringLiteral("kCMBlockBufferBadLengthParameterErr")},
        {VideoStatus::invalidSlice, QStringLiteral("kCMFormatDescriptionBridgeError_InvalidSlice")},
        {VideoStatus::decoderBadData, QStringLiteral("kVTVideoDecoderBadDataErr")},
        {VideoStatus::decoderReferenceMissing, QStringLiteral("kVTVideoDecoderReferenceMissingErr")},
        {VideoStatus::invalidSession, QStringLiteral("kVTInvalidSessionErr")},
        {VideoStatus::formatNotSupported, QStringLiteral("kAudioConverterErr_FormatNotSupported")},
        {VideoStatus::bufferEmpty, QStringLiteral("kAudioQueueErr_BufferEmpty")},
        {VideoStatus::invalidDevice, QStringLiteral("kAudioQueueErr_InvalidDevice")},
        {VideoStatus::arrayTooSmall, QStringLiteral("kCMSampleBufferError_ArrayTooSmall")},
        {VideoStatus::requiredParameterMissing, QStringLiteral("kCMSampleBufferError_RequiredParameterMissing")},
        {VideoStatus::sampleIndexOutOfRange, QStringLiteral("kCMSampleBufferError_SampleIndexOutOfRange")},
    };
    // A lookup with constFind adds nothing to the table when the status is unknown.
    const auto found = names.constFind(status);
    // The fallback keeps the sign, so -12903 gives kVTInvalidSessionErr, while a code without an
    // entry, such as -1, gives the text -1.
    return found != names.constEnd() ? *found : QString::number(status);
}

} // namespace vantle
