// The analysis of a clap-test movie: the loudness of its sound for every video frame,
// read through the media layer's decoders one frame's samples at a time. Pure file work,
// safe on any thread; the delay calibration runs it off the main thread.
#pragma once

#include "app/shell/DelayCalculatorFrameInfo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantle {

class DelayAnalysis {
public:
    // The frames of the movie (`fps` a second, none past the movie's duration, the last
    // energy left out) with their loudness relative to the loudest frame; none when the
    // movie cannot be read, is silent, or its sound has fewer than `fps` samples a second.
    static std::optional<std::vector<DelayCalculatorFrameInfo>> frames(const std::string& path, std::int32_t fps);
    // The mean absolute sample value of `channel` for each whole video frame of the
    // movie's sound, in order; none when the sound cannot be read.
    static std::optional<std::vector<float>> frameEnergies(const std::string& path, int channel, std::int32_t fps);
};

} // namespace vantle
