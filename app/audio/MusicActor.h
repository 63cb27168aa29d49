// The music player that cards' music cues drive: it starts a track from the document's
// media, re-levels it, fades it and stops it, with at most one track published at a time.
// Presentation control reaches it as the shared instance; the composition root installs
// the one that plays through the audio controller, and until then a stand-in that plays
// nothing logs each request.
//
// Threads: `apply` and `stop` are called on the main thread and return at once. The cues
// run on the actor's own serial worker ("MusicActor"), which owns the file last started;
// every touch of the published track, its router and the controller hops to the main
// thread, and fades sleep on the music clock between their steps. Each such hop or sleep
// lets the next cue's handling run, so cues interleave there. A new cue for a track ends
// that track's running fade, and a stop only ever stops the track it began with. The
// worker holds model objects (documents, controls, tracks) only weakly, so none of them
// is ever released there.
#pragma once

#include "app/audio/MusicCue.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"
#include "platform/core/SharedService.h"

#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace vantle {

class MusicClock;
class MusicControl;
class MusicMix;
class MusicPlaybackSource;
class SerialQueue;
class TarquelleDoc;

class MusicActor : public ObservableObject, public SharedService<MusicActor> {
    Q_OBJECT
public:
    // Plays through `mix` and steps fades by `clock`; both outlive the actor.
    explicit MusicActor(MusicMix& mix, MusicClock& clock);
    ~MusicActor() override;

    // The published track, or none. Main thread; views observe it.
    Published<std::shared_ptr<MusicPlaybackSource>> musicPlayer{this};

    // Handles a card's music cue with the document that holds its music file; `done`
    // runs on the main thread when it was handled. Failures are dropped.
    virtual void apply(const std::shared_ptr<MusicControl>& control, const std::shared_ptr<TarquelleDoc>& document,
                       std::function<void()> done);
    // Fades the published track out over `fadeTime` s, stops it and clears `musicPlayer`;
    // `done` runs on the main thread after.
    virtual void stop(double fadeTime, std::function<void()> done);

    // How far the playing music has got (0 to 1), when the length of its file is known.
    // Main thread.
    std::optional<double> playedFraction() const;

    // Whether cue work is queued on the worker or the main thread (sleeps not counted).
    bool busy() const { return inFlight_.load() > 0; }

protected:
    // An actor that plays nothing and logs each request: the stand-in, and the base of
    // tests' recording actors.
    MusicActor();

private:
    friend class SharedService<MusicActor>;   // makes the stand-in

    void handle(MusicCue cue, std::weak_ptr<TarquelleDoc> document, std::function<void()> done);
    void play(QUrl url, MusicCue cue, std::function<void()> done);
    void startTrack(QUrl url, MusicCue cue, std::function<void()> done);
    void stopTrack(double fadeTime, std::function<void()> done);

    void onWorker(std::function<void()> work);
    void onMain(std::function<void()> work);
    void finish(std::function<void()> done);

    MusicMix* mix_ = nullptr;
    MusicClock* clock_ = nullptr;
    std::optional<QUrl> url_;   // worker only: the file last started
    std::atomic<int> inFlight_{0};
    std::unique_ptr<SerialQueue> worker_;
};

template <>
std::unique_ptr<MusicActor> SharedService<MusicActor>::makeStandIn();

} // namespace vantle
