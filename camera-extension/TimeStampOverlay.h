// The debugging overlay: the time a frame went out (monotonic clock, in milliseconds)
// drawn as white digits on a black box into a BGRA frame, so a reader can see which
// frames the camera repeated or dropped and how late they arrived.
#pragma once

#include <cstdint>

namespace vantle {

class TimeStampOverlay {
public:
    static constexpr int kScale = 4;   // pixels per font dot

    // Draws `stampNs` with its top-left corner at (x, y), clipped to the frame.
    static void draw(std::uint8_t* pixels, int bytesPerRow, int width, int height, int x, int y, std::uint64_t stampNs);
};

} // namespace vantle
