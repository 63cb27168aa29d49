// What an audio router serves, or what the microphone selection names: a microphone, a
// capture's application audio, a movie, the music track, a placeholder pad, or nothing.
// Captures and movies are held weakly (their owners sit above the audio model); their
// identifier is taken when the selection is made, so it outlives them.
#pragma once

#include "app/audio/WeakWrapper.h"

#include <QString>

#include <memory>

namespace vantle {

class AudioCaptureSource;
class AudioMovieSource;
class AvailableAudioInputDevice;
class MusicPlaybackSource;
struct AudioPlaceholderSource;

class AudioSourceSelection {
public:
    enum class Kind { device, screen, movie, music, placeholder, none };

    AudioSourceSelection() = default;   // none
    static AudioSourceSelection device(std::shared_ptr<AvailableAudioInputDevice> device);
    static AudioSourceSelection screen(const std::shared_ptr<AudioCaptureSource>& stream);
    static AudioSourceSelection movie(const std::shared_ptr<AudioMovieSource>& movie);
    static AudioSourceSelection music(std::shared_ptr<MusicPlaybackSource> music);
    static AudioSourceSelection placeholder(std::shared_ptr<const AudioPlaceholderSource> placeholder);
    static AudioSourceSelection none() { return {}; }

    Kind kind() const { return kind_; }
    // The device UID for a microphone; the capture's name for a screen; "Video" for every
    // movie; "music"; the placeholder's own id; "none".
    QString id() const;

    // The payload of the matching kind, else nothing.
    const std::shared_ptr<AvailableAudioInputDevice>& device() const { return device_; }
    std::shared_ptr<AudioCaptureSource> screen() const { return screen_.wrappedReference(); }
    const WeakWrapper<AudioMovieSource>& movie() const { return movie_; }
    const std::shared_ptr<MusicPlaybackSource>& music() const { return music_; }
    const std::shared_ptr<const AudioPlaceholderSource>& placeholder() const { return placeholder_; }

    // Same kind and, where there is one, the same object.
    friend bool operator==(const AudioSourceSelection& a, const AudioSourceSelection& b);

private:
    Kind kind_ = Kind::none;
    QString screenName_;
    std::shared_ptr<AvailableAudioInputDevice> device_;
    WeakWrapper<AudioCaptureSource> screen_;
    WeakWrapper<AudioMovieSource> movie_;
    std::shared_ptr<MusicPlaybackSource> music_;
    std::shared_ptr<const AudioPlaceholderSource> placeholder_;
};

} // namespace vantle
