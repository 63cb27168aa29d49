// The body of a clock message: the sender's time, {"time":{"value","timescale","flags","epoch"}}.
#pragma once

#include "platform/core/MediaTime.h"

#include <QByteArray>

#include <optional>

namespace vantle {

struct ClockMessage {
    MediaTime time;

    QByteArray encode() const;
    // Nothing unless "time" holds all four keys of a media time with the right types.
    static std::optional<ClockMessage> decode(const QByteArray& body);

    friend bool operator==(const ClockMessage& a, const ClockMessage& b)
    {
        return a.time.value == b.time.value && a.time.timescale == b.time.timescale && a.time.flags == b.time.flags &&
               a.time.epoch == b.time.epoch;
    }
};

} // namespace vantle
