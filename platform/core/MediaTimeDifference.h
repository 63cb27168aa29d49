// Exact difference of two media times: on their common timescale when it fits, else on
// the finer of the two, rounded (and flagged so). A time that is not a number (invalid,
// infinite, indefinite) on either side gives an invalid time.
#pragma once

#include "platform/core/MediaTime.h"

namespace vantle {

MediaTime mediaTimeDifference(const MediaTime& minuend, const MediaTime& subtrahend);

} // namespace vantle
