#include "app/audio/MusicPlaybackSource.h"

#include "app/audio/MusicClock.h"
#include "app/audio/MusicMix.h"
#include "platform/dispatch/MainQueue.h"

#include <cmath>
#include <cstdlib>

namespace vantle {

namespace {
constexpr int stepMilliseconds = 100;

// Elapsed time after `steps` steps, counted in whole steps so that no rounding error
// accumulates: a fade of 0.3 s has its last step at exactly 0.3 s.
bool stepWithin(int steps, double duration)
{
    return double(steps) * stepMilliseconds <= duration * 1000.0 + 1e-6;
}
} // namespace

MusicPlaybackSource::MusicPlaybackSource(QUrl url, MusicCue startCue, MusicMix& mix, MusicClock& clock)
    : url_(std::move(url)), startCue_(std::move(startCue)), startControl_(startCue_.control.lock()), mix_(mix), clock_(clock)
{
}

MusicPlaybackSource::~MusicPlaybackSource() = default;

std::shared_ptr<MusicPlaybackSource> MusicPlaybackSource::create(const QUrl& url, const MusicCue& startCue,
                                                                 MusicMix& mix, MusicClock& clock)
{
    MainQueue::precondition("MusicPlaybackSource::create");
    std::shared_ptr<MusicPlaybackSource> source(new MusicPlaybackSource(url, startCue, mix, clock));
    source->router_ = mix.makeRouter(source);
    source->fade(startCue.volume, 0);
    // Every new track is heard in the headphones, whatever was stored for the router.
    mix.monitorInHeadphones(*source);
    return source;
}

AudioRouter& MusicPlaybackSource::audioRouter() const
{
    if (!router_) std::abort();   // a published track always has its router
    return *router_;
}

bool MusicPlaybackSource::channelRemoved() const { return mix_.channelRemoved(*this); }

void MusicPlaybackSource::fade(float volume, double duration, FadeDone done)
{
    MainQueue::precondition("MusicPlaybackSource::fade");
    const std::uint64_t generation = ++fadeGeneration_;
    if (duration == 0.0) {
        mix_.setOutputVolume(*this, volume);
        if (done) done(true);
        return;
    }
    if (!(duration > 0.0)) {   // negative (or not a number): nothing changes
        if (done) done(true);
        return;
    }
    const float start = float(mix_.outputVolume(*this));
    fadeStep(generation, volume, start, duration, 0, std::move(done));
}

void MusicPlaybackSource::fadeStep(std::uint64_t generation, float volume, float start, double duration, int steps,
                                   FadeDone done)
{
    if (generation != fadeGeneration_) {
        if (done) done(false);
        return;
    }
    if (!stepWithin(steps, duration)) {
        if (done) done(true);
        return;
    }
    const double elapsed = double(steps * stepMilliseconds) / 1000.0;
    const float level = (volume - start) * float(elapsed / duration) + start;
    mix_.setOutputVolume(*this, level);
    clock_.sleep(double(stepMilliseconds) / 1000.0,
                 [self = shared_from_this(), generation, volume, start, duration, steps, done = std::move(done)] {
                     self->fadeStep(generation, volume, start, duration, steps + 1, done);
                 });
}

void MusicPlaybackSource::apply(const MusicCue& cue, std::function<void()> done)
{
    MainQueue::precondition("MusicPlaybackSource::apply");
    auto finish = [done = std::move(done)] {
        if (done) done();
    };
    switch (cue.action) {
    case MusicControl::Action::stop:
    case MusicControl::Action::fade: {
        const bool stopping = cue.action == MusicControl::Action::stop;
        // A stop stops even when a later cue ended its fade early.
        fade(cue.volume, cue.fadeTime, [self = shared_from_this(), stopping, finish](bool) {
            if (stopping) self->stopChannel(0.0);
            finish();
        });
        return;
    }
    case MusicControl::Action::pause:
    case MusicControl::Action::resume:
        // The controller acts on fades only; pause and resume leave the track as it plays.
        if (const auto control = cue.control.lock()) mix_.handleMusicControl(*control);
        finish();
        return;
    case MusicControl::Action::start:
        finish();
        return;
    }
}

void MusicPlaybackSource::stopChannel(double fadeTime)
{
    MainQueue::precondition("MusicPlaybackSource::stopChannel");
    const void* own = mix_.channel(*this);
    if (own && own == mix_.currentMusicChannel()) mix_.stopMusic(fadeTime);
}

} // namespace vantle
