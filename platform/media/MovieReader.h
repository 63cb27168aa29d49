// Reads a movie file: demuxes and decodes its first video track into BGRA frames and its
// first audio track into 48 kHz stereo float samples, in the order the file holds them.
// Not thread-safe: one thread (the player's worker queue) drives a reader at a time.
#pragma once

#include "platform/core/AffineTransform.h"
#include "platform/core/MediaTime.h"
#include "platform/media/PixelBuffer.h"

#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace vantle {

// A movie that cannot be opened or has nothing playable; the message says why.
class MovieError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct MovieInfo {
    bool hasVideo = false;
    bool hasAudio = false;
    // The first video track's picture size as stored (before its display rotation).
    int width = 0;
    int height = 0;
    double frameRate = 0;
    // Seconds; nothing when the file does not say.
    std::optional<double> duration;
    // The track's display matrix as a transform of pixel coordinates (y down), moved so
    // the turned picture starts at the origin; identity when the file has none.
    AffineTransform preferredTransform;
    // The sound as stored; what the reader delivers is always 48 kHz stereo.
    int audioSampleRate = 0;
    int audioChannels = 0;
};

class MovieReader {
public:
    static constexpr int outputSampleRate = 48000;
    static constexpr int outputChannels = 2;

    // One decoded piece of the movie.
    struct Item {
        enum class Kind { Video, Audio, End } kind = Kind::End;
        // Video: the frame, its presentation time set; shown until `seconds + duration`.
        PixelBufferRef frame;
        // Audio: interleaved stereo samples (frames = samples.size() / 2).
        std::vector<float> samples;
        double seconds = 0;    // media time of the frame or of the first sample
        double duration = 0;   // how long the frame shows
    };

    // Throws MovieError when the file cannot be read as a movie or holds neither video
    // nor audio.
    static std::unique_ptr<MovieReader> open(const QString& path, bool decodeAudio = true);
    ~MovieReader();
    MovieReader(const MovieReader&) = delete;
    MovieReader& operator=(const MovieReader&) = delete;

    const MovieInfo& info() const { return info_; }

    // The next piece in file order; End once the decoders are drained (also when the file
    // is cut short: what could be decoded was delivered).
    Item next();

    // Positions the reader so that the next video frame is the one showing at `seconds`
    // (decoding forward from the key frame before it) and the sound starts there.
    // Returns false when the file cannot seek; the reader then continues where it was.
    bool seek(double seconds);

    // Varispeed: sound is resampled so that `rate` media seconds play in one second,
    // changing its pitch. Takes effect with the next decoded sound.
    void setAudioRate(double rate);

    // The picture showing at `seconds` (the last frame when past the end), or nullptr.
    PixelBufferRef frameAt(double seconds);

private:
    struct Impl;
    explicit MovieReader(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
    MovieInfo info_;
};

} // namespace vantle
