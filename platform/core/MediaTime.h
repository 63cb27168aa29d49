// Exact rational time as stored in documents: {"value","timescale","flags","epoch"}.
#pragma once

#include "platform/core/JsonFwd.h"

#include <cstdint>

namespace vantle {

struct MediaTime {
    enum Flags : uint32_t { Valid = 1, HasBeenRounded = 2, PositiveInfinity = 4, NegativeInfinity = 8, Indefinite = 16 };

    int64_t value = 0;
    int32_t timescale = 0;
    uint32_t flags = 0;
    int64_t epoch = 0;

    static MediaTime zero() { return {0, 1, Valid, 0}; }
    static MediaTime invalid() { return {}; }
    // Seconds rounded to the nearest tick of `timescale`.
    static MediaTime fromSeconds(double seconds, int32_t timescale);

    bool isValid() const { return (flags & Valid) != 0 && timescale > 0; }
    bool isNumeric() const { return isValid() && (flags & (PositiveInfinity | NegativeInfinity | Indefinite)) == 0; }
    double seconds() const;

    // Compares the instants, not the representation (1/2 == 2/4).
    friend bool operator==(const MediaTime& a, const MediaTime& b);
    friend bool operator<(const MediaTime& a, const MediaTime& b);

    Json toJson() const;
    static MediaTime fromJson(const Json& json);   // throws CodingError
};

} // namespace vantle
