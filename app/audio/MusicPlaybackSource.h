// One music track in the audio model: the file, the cue that started it, and the router
// "Music" that gives it a fader, mute, headphone monitoring and the send to the virtual
// microphone. Made and used on the main thread; it is shared by the music actor, the
// router's source selection and the audio inputs panel.
#pragma once

#include "app/audio/MusicCue.h"
#include "platform/core/ObservableObject.h"

#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>

namespace vantle {

class AudioRouter;
class MusicClock;
class MusicControl;
class MusicMix;

class MusicPlaybackSource : public ObservableObject, public std::enable_shared_from_this<MusicPlaybackSource> {
    Q_OBJECT
public:
    // `finished` is false when a later fade or cue for this track took over before the end.
    using FadeDone = std::function<void(bool finished)>;

    // Makes the source and its router (which starts the track once it has connected), sets
    // the router's level to the start volume at once and turns headphone monitoring on.
    static std::shared_ptr<MusicPlaybackSource> create(const QUrl& url, const MusicCue& startCue, MusicMix& mix,
                                                       MusicClock& clock);
    ~MusicPlaybackSource() override;

    const QUrl& url() const { return url_; }
    // The control that started the track (the controller reads its volume).
    const std::shared_ptr<MusicControl>& startControl() const { return startControl_; }
    float startVolume() const { return startCue_.volume; }
    // Never empty once `create` has returned.
    AudioRouter& audioRouter() const;
    const std::shared_ptr<AudioRouter>& audioRouterPointer() const { return router_; }

    // Ramps the router's level from where it is to `volume` in steps 0.1 s apart, the last
    // at the last multiple of 0.1 s not above `duration`; duration 0 sets it at once, a
    // negative one changes nothing. A new fade ends the one running (its `done` gets false).
    void fade(float volume, double duration, FadeDone done = {});

    // Carries out a pause, resume, stop or fade cue on this track; `done` runs on the
    // main thread when it has.
    void apply(const MusicCue& cue, std::function<void()> done);

    // Stops this track's channel over `fadeTime` s, unless another track's channel has
    // become the controller's music in the meantime (that start already silenced this one).
    void stopChannel(double fadeTime);

    // Whether the track's channel reported itself removed (it ended, or was stopped).
    bool channelRemoved() const;

private:
    MusicPlaybackSource(QUrl url, MusicCue startCue, MusicMix& mix, MusicClock& clock);
    void fadeStep(std::uint64_t generation, float volume, float start, double duration, int steps, FadeDone done);

    const QUrl url_;
    const MusicCue startCue_;
    const std::shared_ptr<MusicControl> startControl_;
    MusicMix& mix_;
    MusicClock& clock_;
    std::shared_ptr<AudioRouter> router_;
    std::uint64_t fadeGeneration_ = 0;
};

} // namespace vantle
