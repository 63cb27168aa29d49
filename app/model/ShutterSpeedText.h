// How a camera's shutter time is shown: as the fraction "1/n" of a second.
#pragma once

#include "platform/core/MediaTime.h"

#include <QString>

namespace vantle {

// "1/" and the whole part of the reciprocal (truncated, not rounded: 267/16000 s is
// "1/59"); "0" for a time that is not positive or not a number.
QString shutterSpeedText(const MediaTime& time);

} // namespace vantle
