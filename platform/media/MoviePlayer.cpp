#include "platform/media/MoviePlayer.h"

#include "platform/dispatch/RepeatingTimer.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/media/FfmpegSupport.h"

#include <algorithm>

namespace vantle {

namespace {

// Pictures decoded ahead of the clock: enough to ride out a slow frame, few enough that
// a seek or a stop throws little work away.
constexpr size_t framesAhead = 6;
// Sound is decoded at least this far ahead, even past `framesAhead` pictures, so a file
// that stores its sound late in each chunk still plays it without gaps; the hard cap
// keeps memory bounded whatever the file does.
constexpr double soundAhead = 0.25;
constexpr size_t framesCap = 24;
constexpr double epsilon = 1e-6;

} // namespace

MoviePlayer::MoviePlayer(std::unique_ptr<MovieReader> reader)
    : reader_(std::move(reader)), info_(reader_->info()),
      worker_(std::make_unique<SerialQueue>(QStringLiteral("Movie decode")))
{
    pump_ = std::make_unique<RepeatingTimer>(*worker_, std::chrono::milliseconds(10), std::chrono::milliseconds(5),
                                             [this] {
                                                 if (!stepping_.exchange(true)) step();
                                             });
    // The program's frames wait on the pictures decoded here.
    pump_->setThreadPriority(ThreadPriority::frameSources);
    worker_->async([] { ThreadPriority::raiseCurrentThread(ThreadPriority::frameSources); });
}

MoviePlayer::~MoviePlayer()
{
    stopping_ = true;
    pump_.reset();
    worker_.reset();   // runs what is queued (each step returns at once), then joins
}

std::unique_ptr<MoviePlayer> MoviePlayer::open(const QString& path, bool decodeAudio)
{
    // What the decoders say about damaged input reaches the caller as our own error.
    av_log_set_level(AV_LOG_FATAL);
    auto player = std::unique_ptr<MoviePlayer>(new MoviePlayer(MovieReader::open(path, decodeAudio)));
    // The first picture is ready before anyone asks (nothing runs on the worker yet).
    if (player->info_.hasVideo)
        while (player->frames_.empty() && player->decodeOne()) {}
    return player;
}

void MoviePlayer::setAudioSink(AudioSink sink)
{
    std::lock_guard lock(mutex_);
    audioSink_ = std::move(sink);
}

bool MoviePlayer::decodeOne()
{
    MovieReader::Item item = reader_->next();
    switch (item.kind) {
    case MovieReader::Item::Kind::End: {
        std::lock_guard lock(mutex_);
        decoderDone_ = true;
        const double end = forwardEnd_ ? std::min(*forwardEnd_, mediaEnd_) : mediaEnd_;
        clock_.setLimit(end);
        return false;
    }
    case MovieReader::Item::Kind::Video: {
        std::lock_guard lock(mutex_);
        mediaEnd_ = std::max(mediaEnd_, item.seconds + item.duration);
        frames_.push_back(std::move(item));
        return true;
    }
    case MovieReader::Item::Kind::Audio: {
        AudioSink sink;
        {
            std::lock_guard lock(mutex_);
            mediaEnd_ = std::max(mediaEnd_, item.seconds + item.duration);
            soundEnd_ = std::max(soundEnd_, item.seconds + item.duration);
            sink = audioSink_;
        }
        if (sink && !item.samples.empty())
            sink(item.samples.data(), int(item.samples.size() / MovieReader::outputChannels), item.seconds);
        return true;
    }
    }
    return false;
}

void MoviePlayer::step()
{
    if (stopping_) {
        stepping_ = false;
        return;
    }
    bool wanted;
    {
        std::lock_guard lock(mutex_);
        const double now = clock_.time();
        // Pictures the clock has passed will not be asked for again (the clock only
        // moves back by a seek, which starts over).
        while (frames_.size() >= 2 && frames_[1].seconds <= now + epsilon) frames_.pop_front();
        const bool soundShort = info_.hasAudio && soundEnd_ < now + soundAhead;
        wanted = !decoderDone_ &&
                 (info_.hasVideo ? frames_.size() < framesAhead || (soundShort && frames_.size() < framesCap)
                                 : soundShort);
    }
    if (wanted && decodeOne())
        worker_->async([this] { step(); });
    else
        stepping_ = false;
}

void MoviePlayer::wake()
{
    if (stopping_ || stepping_.exchange(true)) return;
    worker_->async([this] { step(); });
}

void MoviePlayer::play(double rate)
{
    clock_.start(rate);
    pump_->start();
    worker_->async([this, rate] { reader_->setAudioRate(rate); });
    wake();
}

void MoviePlayer::pause()
{
    clock_.stop();
    pump_->cancel();
}

void MoviePlayer::setRate(double rate)
{
    clock_.setRate(rate);
    worker_->async([this, rate] { reader_->setAudioRate(rate); });
}

double MoviePlayer::currentTime()
{
    wake();
    return clock_.time();
}

void MoviePlayer::seek(double seconds, std::function<void()> done)
{
    worker_->async([this, seconds, done = std::move(done)] {
        if (stopping_) return;
        const double target = std::max(0.0, seconds);
        if (reader_->seek(target)) {
            std::lock_guard lock(mutex_);
            frames_.clear();
            decoderDone_ = false;
            mediaEnd_ = 0;
            soundEnd_ = target;
            clock_.setLimit(forwardEnd_);
            clock_.setTime(target);
        }
        if (info_.hasVideo)
            for (;;) {
                {
                    std::lock_guard lock(mutex_);
                    if (!frames_.empty() || decoderDone_) break;
                }
                if (!decodeOne()) break;
            }
        if (done) done();
        wake();
    });
}

void MoviePlayer::setForwardEndTime(std::optional<double> seconds)
{
    std::lock_guard lock(mutex_);
    forwardEnd_ = seconds;
    if (decoderDone_)
        clock_.setLimit(seconds ? std::min(*seconds, mediaEnd_) : mediaEnd_);
    else
        clock_.setLimit(seconds);
}

PixelBufferRef MoviePlayer::frameAt(double seconds)
{
    PixelBufferRef frame;
    {
        std::lock_guard lock(mutex_);
        while (frames_.size() >= 2 && frames_[1].seconds <= seconds + epsilon) frames_.pop_front();
        if (!frames_.empty() && (frames_.front().seconds <= seconds + epsilon || !shown_))
            shown_ = frames_.front().frame;
        frame = shown_;
    }
    wake();
    return frame;
}

bool MoviePlayer::isAtEnd(double now) const
{
    std::lock_guard lock(mutex_);
    if (forwardEnd_ && now >= *forwardEnd_ - epsilon) return true;
    return decoderDone_ && now >= mediaEnd_ - epsilon;
}

} // namespace vantle
