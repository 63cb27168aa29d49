// What the audio layer knows of one device of the session: a PipeWire node that takes in
// sound (an output device, media class Audio/Sink) or gives it (an input device, media
// class Audio/Source). Plain data, copied out of the registry.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace vantle {

struct AudioDeviceDescription {
    enum class Direction { input, output };

    // Identity within a run: the node's object serial, never reused, unlike its global id.
    std::uint64_t serial = 0;
    // Identity across runs: the node name.
    QString uid;
    // The name shown to people: the node description (the node name when it has none).
    QString name;
    Direction direction = Direction::output;
    // 0 while the device has not said.
    std::uint32_t channels = 0;
    double sampleRate = 0;
    // The rates the device runs at natively, as [minimum, maximum] ranges; empty while
    // unknown.
    struct RateRange {
        double minimum = 0;
        double maximum = 0;
    };
    std::vector<RateRange> supportedRates;

    bool isInput() const { return direction == Direction::input; }
    bool isOutput() const { return direction == Direction::output; }
};

} // namespace vantle
