// What the music cues ask of the mix: the router of a new track and its level, whether
// its channel still plays, and the controller's music stops. The program's mix is the
// shared audio controller with a router per track; tests put a recording mix in its place.
// Main thread, except `unplayableReason`, which reads the file on the music worker.
#pragma once

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace vantle {

class AudioRouter;
class MusicControl;
class MusicPlaybackSource;

class MusicMix {
public:
    virtual ~MusicMix() = default;

    // Why the file cannot be played (unreadable, not audio), or nothing when it can.
    virtual std::optional<QString> unplayableReason(const QUrl& url) = 0;

    // The router "Music" of a new track, sending to the virtual microphone; it connects
    // itself to the controller, which starts the track.
    virtual std::shared_ptr<AudioRouter> makeRouter(const std::shared_ptr<MusicPlaybackSource>& source) = 0;

    // The track's level: its router's output volume.
    virtual double outputVolume(const MusicPlaybackSource& track) const = 0;
    // Stores the level and applies it to the channel when the router is not muted.
    virtual void setOutputVolume(MusicPlaybackSource& track, double volume) = 0;
    // Stores headphone monitoring on for the track's router and applies it to the channel.
    virtual void monitorInHeadphones(MusicPlaybackSource& track) = 0;

    // Identity of the channel the track plays through; nullptr before its router
    // connected, when the controller refused it, or after it was disconnected.
    virtual const void* channel(const MusicPlaybackSource& track) const = 0;
    // Whether that channel reported itself removed (a missing channel is not removed).
    virtual bool channelRemoved(const MusicPlaybackSource& track) const = 0;

    // The controller's current music channel, or nullptr.
    virtual const void* currentMusicChannel() const = 0;
    // Ramps the current music to 0 and removes it `fadeTime` s later; false without music.
    virtual bool stopMusic(double fadeTime) = 0;
    // Hands a pause, resume or fade cue to the controller; false without music.
    virtual bool handleMusicControl(const MusicControl& control) = 0;

    // How far the current music has played (0 to 1), when its file's duration is known.
    virtual std::optional<double> playedFraction() const = 0;
};

} // namespace vantle
