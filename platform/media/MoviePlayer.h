// Plays a movie file: a worker queue decodes a few frames ahead of the media clock, the
// reader of the picture takes the frame showing at a given time, and the sound goes to
// an audio sink as it is decoded (48 kHz stereo float). The end is the decoder's: once
// it has delivered everything and the clock has passed the last picture, the clock halts
// there and `reachedEnd()` holds.
#pragma once

#include "platform/media/MediaClock.h"
#include "platform/media/MovieReader.h"

#include <QString>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace vantle {

class RepeatingTimer;
class SerialQueue;

class MoviePlayer {
public:
    // Interleaved stereo samples at 48 kHz and the media time of the first one. Runs on
    // the player's worker queue.
    using AudioSink = std::function<void(const float* samples, int frames, double seconds)>;

    // Opens the file and readies the first picture; stopped at time 0. Throws MovieError.
    static std::unique_ptr<MoviePlayer> open(const QString& path, bool decodeAudio = true);
    ~MoviePlayer();   // stops decoding and waits for the worker
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    const MovieInfo& info() const { return info_; }
    // The position; an audio path that plays the sound may drive it (`audioIsAt`).
    MediaClock& clock() { return clock_; }

    void setAudioSink(AudioSink sink);

    void play(double rate);
    void pause();
    bool isPlaying() const { return clock_.isRunning(); }
    double rate() const { return clock_.rate(); }
    // Changes the rate (and the sound's pitch with it) without starting or stopping.
    void setRate(double rate);

    // Media seconds now.
    double currentTime();

    // Exact seek: once `done` runs (on the worker queue), the frame showing at `seconds`
    // is ready and the clock reads `seconds`.
    void seek(double seconds, std::function<void()> done = {});

    // Playback halts by itself at `seconds` (an end earlier than the file's); none for
    // the file's own end.
    void setForwardEndTime(std::optional<double> seconds);

    // The frame showing at `seconds`: the newest decoded one starting at or before it;
    // the previous answer while none is decoded yet. Safe from any thread.
    PixelBufferRef frameAt(double seconds);

    // Whether the position `seconds` is the end: the decoder has delivered everything and
    // `seconds` reached the last picture's end, or `seconds` reached the forward end time.
    // (The clock halts there, so a playing movie's time stops at its end.)
    bool isAtEnd(double seconds) const;
    bool reachedEnd() const { return isAtEnd(clock_.time()); }

private:
    explicit MoviePlayer(std::unique_ptr<MovieReader> reader);
    void step();
    void wake();
    // Decodes one piece; false once the reader is drained.
    bool decodeOne();

    std::unique_ptr<MovieReader> reader_;   // worker queue only
    MovieInfo info_;
    MediaClock clock_;

    mutable std::mutex mutex_;
    std::deque<MovieReader::Item> frames_;   // decoded pictures, oldest first
    PixelBufferRef shown_;
    bool decoderDone_ = false;
    double mediaEnd_ = 0;   // end of the last picture or sound decoded
    double soundEnd_ = 0;   // end of the last sound decoded
    std::optional<double> forwardEnd_;
    AudioSink audioSink_;

    std::atomic<bool> stepping_{false};
    std::atomic<bool> stopping_{false};
    std::unique_ptr<SerialQueue> worker_;
    // While playing, keeps the decoder ahead of the clock even when nobody reads frames.
    std::unique_ptr<RepeatingTimer> pump_;
};

} // namespace vantle
