// One display (RandR monitor) as the capture lists it: its place on the X screen in
// pixels, which here are the points the capture names count.
#pragma once

#include <QRect>
#include <QString>

#include <cstdint>

namespace vantle {

struct DisplayInfo {
    std::uint32_t displayId = 0;   // the monitor's name atom; stable while it is connected
    QRect frame;                   // on the X screen

    int width() const { return frame.width(); }
    int height() const { return frame.height(); }
    // "Display 1920 x 1080": the name under which cards store a display.
    QString captureName() const
    {
        return QStringLiteral("Display %1 x %2").arg(frame.width()).arg(frame.height());
    }

    friend bool operator==(const DisplayInfo&, const DisplayInfo&) = default;
};

} // namespace vantle
