// Burns a frame's presentation time into a copy of the frame, so latency and pacing can
// be judged by eye in whatever shows the video: the time as thirtieths of a second
// ("375/30") and a short red hand that turns clockwise once per second. A debugging aid
// for the frame clock and camera capture; it never changes its input.
#pragma once

#include "platform/core/MediaTime.h"
#include "platform/media/PixelBuffer.h"

#include <QPointF>
#include <QString>

#include <optional>

namespace vantle {

class TimeStampRenderer {
public:
    // One instance for the process; stateless, usable from any queue.
    static const TimeStampRenderer& shared();

    // A new BGRA frame of the input's size (BGRA or NV12) with the stamp drawn at
    // `position`: pixels from the frame's bottom left. `text` replaces the time text;
    // the hand always follows `timeStamp`. The copy keeps the input's presentation time.
    // None when the new frame cannot be made.
    PixelBufferRef addStamp(const PixelBuffer& pixelBuffer, const std::optional<QString>& text, MediaTime timeStamp,
                            QPointF position, double scale) const;

    // "<thirtieths>/30", truncated toward zero.
    static QString timeText(MediaTime timeStamp);
    // Clockwise turn of the hand in degrees, [0, 360) for non-negative times.
    static double handAngle(MediaTime timeStamp);
};

} // namespace vantle
