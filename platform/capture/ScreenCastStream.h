// One stream a ScreenCast portal session started: the PipeWire node that carries it and
// what the portal says about it (each property is optional, and which ones come depends
// on the portal's version and its backend).
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>

namespace vantle {

struct ScreenCastStream {
    std::uint32_t nodeId = 0;
    std::optional<std::uint32_t> sourceType;   // 1 monitor, 2 window, 4 virtual; not to be relied on
    std::optional<QPoint> position;            // monitors, in logical coordinates
    std::optional<QSize> size;                 // logical; the buffers may differ
    QString id;                                // stable across restores (version 4); empty when not sent

    friend bool operator==(const ScreenCastStream&, const ScreenCastStream&) = default;
};

} // namespace vantle
