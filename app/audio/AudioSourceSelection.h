// What an audio router serves, or what the microphone selection names: a microphone, a
// capture's application audio, a movie, the music track, a placeholder pad, or nothing.
// Captures and movies are held weakly (their owners sit above the audio model); their
// identifier is taken when the selection is made, so it outlives them.
#pragma once

#include "app/audio/WeakWrapper.h"

#include <QString>

#include <functional>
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

    // The short kind name: "Mic", "Window", "App" or "Screen" for a capture, "Video",
    // "Music", the placeholder's name, "none".
    QString name() const;
    // The line under the name: the microphone's name, the capture's current name (the one
    // it was selected by once it is gone), the movie's or music file's base name (empty
    // once the movie is gone or without a music player), the placeholder's details;
    // empty for none.
    QString details() const;
    // The symbol shown for the source.
    QString iconName() const;
    // For a window or application capture: the program whose icon stands for the source
    // (the window's owning application, else the captured one); empty when none is known.
    QString applicationIdentifier() const;
    // The microphone's stored delay ("<UID>-delay-in-ms"); 0 for every other source.
    int delayInMilliseconds() const;

    // Equal exactly when the identifiers are: two movies are the same source, and so are
    // two entries of one microphone.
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

size_t qHash(const AudioSourceSelection& selection, size_t seed = 0);

} // namespace vantle

template <>
struct std::hash<vantle::AudioSourceSelection> {
    size_t operator()(const vantle::AudioSourceSelection& selection) const { return vantle::qHash(selection); }
};
