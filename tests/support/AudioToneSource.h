// A stand-in microphone for tests: an Audio/Source node of the given name that plays a
// sine tone until stopped, the way a capture device delivers sound. Null sources of the
// session's own cannot be started as capture devices, so a node of ours serves instead.
// PipeWire's own test source is no stand-in either: once a busy machine makes one of its
// cycles late it runs out of buffers and stays silent until it is paused and started
// again, where this one computes its sound afresh in every cycle it is asked for.
// Needs vantle_platform_audio.
#pragma once

#include "platform/audio/AudioStream.h"

#include <atomic>
#include <cmath>

namespace vantle::test {

class AudioToneSource : public AudioIOCallback {
public:
    // `description` is what device lists show (the node name when empty).
    AudioToneSource(const QString& nodeName, double hz, float amplitude, std::uint32_t channels = 2, double rate = 48000,
                    const QString& description = {})
        : step_(2 * M_PI * hz / rate), amplitude_(amplitude),
          stream_(options(nodeName, description.isEmpty() ? nodeName : description, channels, rate))
    {
    }

    bool start(QString* error = nullptr) { return stream_.start(this, error); }
    void stop() { stream_.stop(); }
    AudioStream& stream() { return stream_; }

    void process(const AudioIOCycle& cycle) override
    {
        for (std::uint32_t f = 0; f < cycle.frames; ++f) {
            const float value = amplitude_.load(std::memory_order_relaxed) * float(std::sin(phase_));
            phase_ += step_;
            for (std::uint32_t c = 0; c < cycle.channelCount; ++c) cycle.channels[c][f] = value;
        }
    }
    void setAmplitude(float amplitude) { amplitude_.store(amplitude); }

private:
    static AudioStreamOptions options(const QString& nodeName, const QString& description, std::uint32_t channels,
                                      double rate)
    {
        AudioStreamOptions options;
        options.direction = AudioStreamOptions::Direction::output;
        options.mediaClass = QStringLiteral("Audio/Source");
        options.nodeName = nodeName;
        options.nodeDescription = description;
        options.streamName = description;
        options.channels = channels;
        options.sampleRate = rate;
        options.alwaysProcess = true;
        options.autoconnect = false;
        return options;
    }

    double step_;
    std::atomic<float> amplitude_;
    double phase_ = 0;
    AudioStream stream_;
};

} // namespace vantle::test
