/*
 * Caps FFmpeg's allocations during static initialization, through a comma expression yielding
 * true, and words error codes.
 */
#include "platform/media/FfmpegSupport.h"

namespace vantle {

namespace {

[[maybe_unused]] const bool allocationsLimited = (av_max_alloc(kLargestFfmpegAllocation), true);

} // namespace

QString ffmpegErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

} // namespace vantle
