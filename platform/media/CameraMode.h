// One way a camera can deliver its pictures (encoding, size, rate), and the choice among
// those a camera offers. The program picture is 1920 x 1080 at 30 frames a second, so a
// camera is asked, in this order, for:
//   1. that size at full motion (24 frames a second or more), raw before MJPEG;
//   2. full motion at any size, raw before MJPEG;
//   3. anything, raw before MJPEG.
// Raw pictures cost one conversion, MJPEG a decode as well, so MJPEG is taken only
// where no raw mode serves as well: many USB cameras give their large sizes at full
// rate in MJPEG only, and a raw 1080p at five frames a second is no camera picture.
// Both camera backends choose by this ladder.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace vantle {

struct CameraMode {
    static constexpr int wantedWidth = 1920;
    static constexpr int wantedHeight = 1080;
    static constexpr double wantedRate = 30;
    static constexpr double fullMotionRate = 24;

    bool compressed = false;     // MJPEG rather than raw pixels
    int formatRank = 0;          // among raw formats, the backend's order of preference (0 best)
    int width = 0;
    int height = 0;
    double framesPerSecond = 0;  // 0 when the camera does not say

    // The rung of the ladder above (1 to 3) this mode stands on.
    int rung() const;

    // The index of the best mode of `offered`; nothing when it is empty. Within a rung:
    // raw before MJPEG, then the smallest size that covers the wanted one (else the
    // largest), then the better raw format, then the rate nearest the wanted one (the
    // highest, on the last rung).
    static std::optional<std::size_t> choose(const std::vector<CameraMode>& offered);
};

} // namespace vantle
