// Writes one movie: H.264 (or HEVC) video from packed 32-bit RGB frames and AAC audio from
// interleaved float samples, into a fragmented QuickTime file. Fragments are written at
// every key frame (one a second), so a file whose writer dies mid-way still plays up to
// its last fragment; `finish` writes the rest and syncs the file to disk.
// Not thread-safe: one thread feeds it.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace vantle {

class MovieWriter {
public:
    enum class VideoCodec { h264, hevc };
    enum class PixelLayout { BGRA, BGRx, RGBA, RGBx };

    struct Settings {
        int width = 1920;
        int height = 1080;
        int framesPerSecond = 30;
        VideoCodec codec = VideoCodec::h264;
        // Zero leaves the movie without sound.
        int audioSampleRate = 48000;
        int audioChannels = 2;
    };

    MovieWriter();
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // True when this FFmpeg build can encode the codec.
    static bool canEncode(VideoCodec codec);

    // Creates the file and writes its header; false with `error` filled on failure (the
    // partial file is removed).
    bool open(const QString& path, const Settings& settings, QString* error);
    bool isOpen() const;

    // One frame of `width` x `height` pixels: `data` holds `bytesPerRow` bytes for every row
    // but the last, which ends after its `width` pixels. A source whose size changes mid-way
    // (a camera renegotiating) is scaled to the movie's size, which its first frame fixed;
    // a frame only an odd row or column larger loses it instead. `timeNs` counts from the
    // start of the movie; frames that do not move time forward are dropped. False on an
    // encoder or write failure, or for a frame whose rows are shorter than its width.
    bool writeVideo(const std::uint8_t* data, int width, int height, int bytesPerRow, PixelLayout layout,
                    std::int64_t timeNs);
    // `frames` interleaved samples of every channel. The first call fixes where the sound
    // starts (`timeNs`); later samples follow on without gaps.
    bool writeAudio(const float* samples, int frames, std::int64_t timeNs);

    // Video packets written so far.
    std::int64_t videoPacketCount() const;

    // Flushes the encoders, writes the trailer and syncs the file. False with `error`
    // filled when any of it failed (the fragments written stay readable).
    bool finish(QString* error);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace vantle
