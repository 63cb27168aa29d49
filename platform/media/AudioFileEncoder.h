// Encodes 32-bit float planar audio into an AAC file in an MPEG-4 audio container (.m4a).
// Input comes at any rate; the file is encoded at that rate up to 48 kHz (higher rates are
// converted down). One object per file, used from one thread at a time, never from a
// real-time audio thread. The caller owns where the file goes (write to a temporary name
// and move it into place once finish() succeeded).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vantle {

class AudioFileEncoder {
public:
    static constexpr int maximumSampleRate = 48000;

    // What went wrong when create() fails.
    enum class Failure { none, format, file };

    ~AudioFileEncoder();
    AudioFileEncoder(const AudioFileEncoder&) = delete;
    AudioFileEncoder& operator=(const AudioFileEncoder&) = delete;

    static std::unique_ptr<AudioFileEncoder> create(const std::string& path, double inputRate, int channels,
                                                    Failure* failure, std::string* error);

    double fileSampleRate() const;
    // Appends `frames` frames of channels[0..channels). False once anything failed.
    bool write(const float* const* channels, long frames);
    // Flushes the encoder and writes the container's index; false when the file is incomplete.
    bool finish();

private:
    struct State;
    explicit AudioFileEncoder(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace vantle
