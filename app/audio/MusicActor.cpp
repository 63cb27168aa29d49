/*
 * Runs music cues as chains of short jobs that pass between a serial worker and the main thread.
 * The worker compares a start's file with `url_`; the main thread reads the document and touches
 * `musicPlayer`. A start goes through handle and play, then either fades the track that already
 * plays the file or goes on to startTrack; a stop goes through stopTrack. `done` moves along with
 * the jobs and is run by finish or handed to the track.
 */
#include "app/audio/MusicActor.h"

#include "app/audio/MusicClock.h"
#include "app/audio/MusicMix.h"
#include "app/audio/MusicPlaybackSource.h"
#include "app/model/MusicControl.h"
#include "app/model/TarquelleDoc.h"
#include "app/model/TemporaryMediaCopy.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/Log.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/SerialQueue.h"

#include <QPointer>

#include <exception>

namespace vantle {

namespace {
// The fade a track gets when the next track replaces it.
constexpr double replacedFadeTime = 0.3;
} // namespace

MusicActor::MusicActor() = default;

MusicActor::MusicActor(MusicMix& mix, MusicClock& clock)
    : mix_(&mix), clock_(&clock), worker_(std::make_unique<SerialQueue>(QStringLiteral("MusicActor")))
{
}

// The worker, the last member, goes first: it runs what was queued, whose main-thread
// hops then find the actor gone and do nothing.
MusicActor::~MusicActor() = default;

void MusicActor::apply(const std::shared_ptr<MusicControl>& control, const std::shared_ptr<TarquelleDoc>& document,
                       std::function<void()> done)
{
    MainQueue::precondition("MusicActor::apply");
    if (!control) {
        if (done) done();
        return;
    }
    if (!mix_) {
        logLine(QStringLiteral("MusicActor (not running): apply %1 %2")
                    .arg(control->actionName(), control->fileName.get().value_or(QString())));
        if (done) done();
        return;
    }
    // The cue is filled as the capture is built, still on the main thread; inside the job the
    // control would be read on the worker.
    onWorker([this, cue = MusicCue::of(control), document = std::weak_ptr(document), done = std::move(done)]() mutable {
        handle(std::move(cue), std::move(document), std::move(done));
    });
}

void MusicActor::stop(double fadeTime, std::function<void()> done)
{
    if (!mix_) {
        logLine(QStringLiteral("MusicActor (not running): stop, fade %1 s").arg(fadeTime));
        if (done) MainQueue::isCurrent() ? done() : MainQueue::async(std::move(done));
        return;
    }
    onWorker([this, fadeTime, done = std::move(done)]() mutable { stopTrack(fadeTime, std::move(done)); });
}

std::optional<double> MusicActor::playedFraction() const
{
    if (!mix_) return std::nullopt;
    return mix_->playedFraction();
}

// --- On the worker ------------------------------------------------------------------------

void MusicActor::handle(MusicCue cue, std::weak_ptr<TarquelleDoc> weakDocument, std::function<void()> done)
{
    switch (cue.action) {
    case MusicControl::Action::start: {
        if (!cue.fileName) return finish(std::move(done));
        onMain([this, cue = std::move(cue), weakDocument, done = std::move(done)]() mutable {
            // The document's copy of the file, written afresh on every start; the file the
            // cue was picked from when there is none.
            const auto document = weakDocument.lock();
            std::optional<QUrl> url;
            if (document && document->container()) {
                try {
                    url = TemporaryMediaCopy::copyToTemporaryFile(*document->container(), *cue.fileName, QString(),
                                                                  document->inMemoryIdentifier());
                } catch (const std::exception& error) {
                    // A failed copy is only logged: `url` stays empty and the original file is
                    // tried next.
                    logLine(QStringLiteral("Music: cannot copy %1: %2").arg(*cue.fileName, QString::fromUtf8(error.what())));
                }
            }
            if (!url) url = cue.originalURL;
            if (!url) return finish(std::move(done));
            onWorker([this, url = *url, cue = std::move(cue), done = std::move(done)]() mutable {
                play(std::move(url), std::move(cue), std::move(done));
            });
        });
        return;
    }
    case MusicControl::Action::stop:
        // Only the fade time is passed on: a stop fades to 0 whatever `cue.volume` says.
        return stopTrack(cue.fadeTime, std::move(done));
    case MusicControl::Action::pause:
    case MusicControl::Action::resume:
    case MusicControl::Action::fade:
        onMain([this, cue = std::move(cue), done = std::move(done)]() mutable {
            // These cues do not need `url_`, so one hop is enough. With no track published the cue
            // is dropped, but `done` still runs.
            const auto player = musicPlayer.get();
            if (!player) return finish(std::move(done));
            player->apply(cue, std::move(done));
        });
        return;
    }
}

void MusicActor::play(QUrl url, MusicCue cue, std::function<void()> done)
{
    // An empty `url_` differs from every file, so the first start takes this way too.
    if (url_ != url) return startTrack(std::move(url), std::move(cue), std::move(done));
    onMain([this, url = std::move(url), cue = std::move(cue), done = std::move(done)]() mutable {
        const auto player = musicPlayer.get();
        if (player && !player->channelRemoved()) {
            // The same file still playing: re-level it, never restart it.
            player->fade(cue.volume, cue.fadeTime, [guard = QPointer<MusicActor>(this), done = std::move(done)](bool) mutable {
                if (guard) guard->finish(std::move(done));
            });
            return;
        }
        // No track, or one whose channel was removed: the file starts again, back on the worker
        // because startTrack writes `url_`.
        onWorker([this, url = std::move(url), cue = std::move(cue), done = std::move(done)]() mutable {
            startTrack(std::move(url), std::move(cue), std::move(done));
        });
    });
}

void MusicActor::startTrack(QUrl url, MusicCue cue, std::function<void()> done)
{
    // A file that cannot be played is refused before anything stops, so the track that
    // plays goes on.
    if (const auto reason = mix_->unplayableReason(url)) {
        logLine(QStringLiteral("Music: cannot play %1: %2").arg(url.toDisplayString(QUrl::PreferLocalFile), *reason));
        // `url_` keeps its value too, so a later cue for the playing file still only re-levels it.
        return finish(std::move(done));
    }
    // Set before the track exists: when a second start with the same URL follows closely, play
    // finds it equal, and its main-thread job, queued after the one below, finds the new track and
    // fades it.
    url_ = url;
    onMain([this, url = std::move(url), cue = std::move(cue), done = std::move(done)]() mutable {
        // Asked before the new track exists, so it reaches the previous track's channel.
        if (musicPlayer.get()) mix_->stopMusic(replacedFadeTime);
        const auto source = MusicPlaybackSource::create(url, cue, *mix_, *clock_);
        musicPlayer = nullptr;
        musicPlayer = source;
        finish(std::move(done));
    });
}

void MusicActor::stopTrack(double fadeTime, std::function<void()> done)
{
    onMain([this, fadeTime, done = std::move(done)]() mutable {
        const std::weak_ptr<MusicPlaybackSource> read = musicPlayer.get();
        // Kept apart from `read`, because an expired pointer looks like one that was empty from
        // the start; a track that was published and has gone since must still clear `url_`.
        const bool published = musicPlayer.get() != nullptr;
        onWorker([this, read, published, fadeTime, done = std::move(done)]() mutable {
            if (!published) return finish(std::move(done));
            // Cleared before the fade begins, so a start of the same file during the fade-out
            // makes a new track rather than raising the one about to be stopped.
            url_.reset();
            onMain([this, read, fadeTime, done = std::move(done)]() mutable {
                const auto player = read.lock();
                if (!player) return finish(std::move(done));
                auto guard = QPointer<MusicActor>(this);
                // A later cue that takes over the fade (a volume change in the music
                // editor, a fade cue) ends it early; the track is stopped all the same.
                player->fade(0.0f, fadeTime, [guard, player, fadeTime, done = std::move(done)](bool) mutable {
                    // A sleeping fade keeps its track alive and can outlast the actor; the stop
                    // and `done` are then both skipped.
                    if (!guard) return;
                    // With a `fadeTime` of 2 and no later cue, the last fade step falls at 2.0 s
                    // and this runs one sleep later, at about 2.1 s; with 0 it runs at once,
                    // inside the call to fade.
                    player->stopChannel(fadeTime);
                    // Only this stop's track leaves; one published since stays.
                    if (guard->musicPlayer.get() == player) guard->musicPlayer = nullptr;
                    guard->finish(std::move(done));
                });
            });
        });
    });
}

// --- Hops --------------------------------------------------------------------------------

void MusicActor::onWorker(std::function<void()> work)
{
    // Counted when queued, and a job queues its successor before its own count drops, so busy()
    // stays true across a hop: 1, 2, then 1 again.
    ++inFlight_;
    worker_->async([this, work = std::move(work)] {
        work();
        --inFlight_;
    });
}

void MusicActor::onMain(std::function<void()> work)
{
    ++inFlight_;
    MainQueue::async([guard = QPointer<MusicActor>(this), work = std::move(work)] {
        // With the actor gone there is no count to lower, and a `done` held by the job is dropped
        // unrun.
        if (!guard) return;
        work();
        --guard->inFlight_;
    });
}

void MusicActor::finish(std::function<void()> done)
{
    if (!done) return;
    // On the main thread `done` runs inside this call, so it may send a new cue before finish
    // returns.
    if (MainQueue::isCurrent()) done();
    else onMain(std::move(done));
}

template <>
std::unique_ptr<MusicActor> SharedService<MusicActor>::makeStandIn()
{
    // std::make_unique could not reach the protected constructor; the friendship is this class's
    // alone.
    return std::unique_ptr<MusicActor>(new MusicActor());
}

} // namespace vantle
