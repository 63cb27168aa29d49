// Decodes the audio of a compressed music file (MP3, AAC/M4A and whatever else FFmpeg
// reads) into 32-bit float planar samples at a chosen rate and channel count. One object
// per open file; not thread-safe: use it from one thread at a time (the main thread or a
// decode thread, never a real-time audio thread).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vantle {

class AudioFileDecoder {
public:
    ~AudioFileDecoder();
    AudioFileDecoder(const AudioFileDecoder&) = delete;
    AudioFileDecoder& operator=(const AudioFileDecoder&) = delete;

    // nullptr and `error` set when the file cannot be opened or holds no decodable audio.
    static std::unique_ptr<AudioFileDecoder> open(const std::string& path, std::string* error);

    double sampleRate() const;
    int channels() const;
    // Frames at the file's rate, from the container's duration (an estimate for some
    // formats); 0 when unknown.
    std::int64_t lengthInFrames() const;
    // A short name of the container, e.g. "mp3" or "mov,mp4,m4a,3gp,3g2,mj2".
    std::string formatName() const;

    // What read() delivers; defaults to the file's rate and channel count.
    bool setOutput(double sampleRate, int channels);
    // Up to `frames` frames into channels[0..outputChannels): frames read, 0 at the end,
    // -1 on a decoding error.
    long read(float* const* channels, long frames);
    // Continues reading at `frame` (file rate), sample-exact where the file has timestamps.
    bool seek(std::int64_t frame);

private:
    struct State;
    explicit AudioFileDecoder(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace vantle
