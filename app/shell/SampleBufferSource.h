// A source whose newest whole sample (picture and time) previews can show directly,
// without the program scene: a window capture, a camera of the webcam app.
#pragma once

#include <memory>

namespace vantle {

struct ScreenSample;   // platform/capture/ScreenSample.h

class SampleBufferSource {
public:
    virtual ~SampleBufferSource() = default;

    // The newest sample as received; none before the first. Any thread: the source
    // replaces the one reference at once, so a read gets the previous sample or the
    // new one, whole. An idle sample (no picture) means nothing new to show.
    virtual std::shared_ptr<const ScreenSample> latestSampleBuffer() const = 0;
};

} // namespace vantle
