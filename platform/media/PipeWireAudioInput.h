// Reads one PipeWire audio node (a microphone, another program's virtual microphone) as
// interleaved 32-bit float samples at the rate and channel count asked for; PipeWire
// converts on its side. Samples are handed to the callback on PipeWire's thread. When
// nothing else in the node's graph drives it (a source that only calls itself a driver,
// as another program's published stream may), the input drives the graph itself, so such
// a source still delivers its sound.
#pragma once

#include "platform/media/PipeWireConnection.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace vantle {

class PipeWireAudioInput {
public:
    // `frames` frames of `channels` samples each; `arrivalNs` is CLOCK_MONOTONIC when the
    // block arrived.
    using Handler = std::function<void(const float* samples, int frames, std::int64_t arrivalNs)>;

    PipeWireAudioInput();
    ~PipeWireAudioInput();
    PipeWireAudioInput(const PipeWireAudioInput&) = delete;
    PipeWireAudioInput& operator=(const PipeWireAudioInput&) = delete;

    bool start(std::uint64_t nodeSerial, int sampleRate, int channels, Handler handler, QString* error);
    void stop();

private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
};

} // namespace vantle
