// What a control slider can carry: a 32-bit float, a 64-bit float or a time. Each type
// has its own JSON form, compares, hashes consistently with its equality, and is built
// from the 32-bit float a slider produces.
#pragma once

#include "platform/core/JsonFwd.h"
#include "platform/core/MediaTime.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vantle {

template <typename T>
struct SliderValueType;

template <>
struct SliderValueType<float> {
    static float fromFloat(float f) { return f; }
    static Json toJson(float v);
    // A number beyond the 32-bit range does not fit and fails.
    static float fromJson(const Json& j);
    // 0.0 and -0.0 are equal, so they must hash alike.
    static size_t hash(float v) { return std::hash<float>{}(v == 0.0f ? 0.0f : v); }
};

template <>
struct SliderValueType<double> {
    static double fromFloat(float f) { return double(f); }
    static Json toJson(double v);
    static double fromJson(const Json& j);
    static size_t hash(double v) { return std::hash<double>{}(v == 0.0 ? 0.0 : v); }
};

template <>
struct SliderValueType<MediaTime> {
    // The slider's float is taken as seconds at the timescale the camera uses.
    static MediaTime fromFloat(float f) { return MediaTime::fromSeconds(double(f), 16000); }
    static Json toJson(const MediaTime& v);
    static MediaTime fromJson(const Json& j);
    // Times compare by instant (1/2 equals 2/4), so hash the instant, or the flags of a
    // time that is no number.
    static size_t hash(const MediaTime& v)
    {
        return v.isNumeric() ? SliderValueType<double>::hash(v.seconds()) : std::hash<uint32_t>{}(v.flags);
    }
};

} // namespace vantle
