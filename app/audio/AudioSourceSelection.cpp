/*
 * Describes a chosen audio source as a small value: a kind and the one member that belongs to it.
 * The factory functions set both together, and the other methods switch on the kind to decide
 * which member to read. Devices, music and placeholders are owned, while captures and movies are
 * held weakly, so a selection does not keep those running and must cope with their absence. id()
 * is the base of equality, hashing and the router's stored settings.
 */
#include "app/audio/AudioSourceSelection.h"

#include "app/audio/AudioCaptureSource.h"
#include "app/audio/AudioPlaceholderSource.h"
#include "app/audio/AudioMovieSource.h"
#include "app/audio/AvailableAudioInputDevice.h"
#include "app/audio/MusicPlaybackSource.h"
#include "platform/core/Defaults.h"

#include <QFileInfo>

namespace vantle {

// A null device leaves the default selection. This is what lets id(), details() and
// delayInMilliseconds() use device_ without testing it.
AudioSourceSelection AudioSourceSelection::device(std::shared_ptr<AvailableAudioInputDevice> device)
{
    AudioSourceSelection s;
    if (!device) return s;
    s.kind_ = Kind::device;
    s.device_ = std::move(device);
    return s;
}

// The name is copied at selection time, so id() stays the same after the capture closes or changes
// its name.
AudioSourceSelection AudioSourceSelection::screen(const std::shared_ptr<AudioCaptureSource>& stream)
{
    AudioSourceSelection s;
    if (!stream) return s;
    s.kind_ = Kind::screen;
    s.screen_ = WeakWrapper<AudioCaptureSource>(stream);
    s.screenName_ = stream->audioSourceName();
    return s;
}

// Null is accepted here: the selection is still of the movie kind with the identifier "Video", and
// its details are empty.
AudioSourceSelection AudioSourceSelection::movie(const std::shared_ptr<AudioMovieSource>& movie)
{
    AudioSourceSelection s;
    s.kind_ = Kind::movie;
    s.movie_ = WeakWrapper<AudioMovieSource>(movie);
    return s;
}

// The pointer may be null, so code that reads music_ has to test it, as details() does.
AudioSourceSelection AudioSourceSelection::music(std::shared_ptr<MusicPlaybackSource> music)
{
    AudioSourceSelection s;
    s.kind_ = Kind::music;
    s.music_ = std::move(music);
    return s;
}

// Null is turned away as for a device, because the methods below read placeholder_ untested.
AudioSourceSelection AudioSourceSelection::placeholder(std::shared_ptr<const AudioPlaceholderSource> placeholder)
{
    AudioSourceSelection s;
    if (!placeholder) return s;
    s.kind_ = Kind::placeholder;
    s.placeholder_ = std::move(placeholder);
    return s;
}

// Routers build their settings keys from this text, as in output-volume-music, so changing a
// string here would lose the values users have stored. All movies share one identifier and with it
// one set of settings.
QString AudioSourceSelection::id() const
{
    switch (kind_) {
    case Kind::device: return device_->id();
    case Kind::screen: return screenName_;
    case Kind::movie: return QStringLiteral("Video");
    case Kind::music: return QStringLiteral("music");
    case Kind::placeholder: return placeholder_->id;
    case Kind::none: break;
    }
    return QStringLiteral("none");
}

// Two movie selections are equal whatever file they play, and two device objects with the same
// identifier count as one source.
bool operator==(const AudioSourceSelection& a, const AudioSourceSelection& b) { return a.id() == b.id(); }

// Hashes the same text that == compares, so equal selections get equal hashes; the two must change
// together.
size_t qHash(const AudioSourceSelection& selection, size_t seed) { return qHash(selection.id(), seed); }

// A captured display leaves the inner switch and ends at "Screen", and so does a capture that has
// closed, even if it was a window.
QString AudioSourceSelection::name() const
{
    switch (kind_) {
    case Kind::device: return QStringLiteral("Mic");
    case Kind::screen:
        if (const auto capture = screen()) {
            switch (capture->captured()) {
            case AudioCaptureSource::Captured::window: return QStringLiteral("Window");
            case AudioCaptureSource::Captured::application: return QStringLiteral("App");
            case AudioCaptureSource::Captured::display: break;
            }
        }
        return QStringLiteral("Screen");
    case Kind::movie: return QStringLiteral("Video");
    case Kind::music: return QStringLiteral("Music");
    case Kind::placeholder: return placeholder_->name;
    case Kind::none: break;
    }
    return QStringLiteral("none");
}

// For files the folder and the last extension are dropped: /music/song.live.mp3 gives song.live. A
// movie that is gone or reports no file gives empty text.
QString AudioSourceSelection::details() const
{
    switch (kind_) {
    case Kind::device: return device_->name();
    case Kind::screen: {
        // A live capture answers its current name; a closed one the name it was selected by.
        const auto capture = screen();
        return capture ? capture->audioSourceName() : screenName_;
    }
    case Kind::movie: {
        const auto movie = movie_.wrappedReference();
        return movie ? QFileInfo(movie->currentURL().path()).completeBaseName() : QString();
    }
    case Kind::music: return music_ ? QFileInfo(music_->url().path()).completeBaseName() : QString();
    case Kind::placeholder: return placeholder_->details;
    case Kind::none: break;
    }
    return {};
}

QString AudioSourceSelection::iconName() const
{
    switch (kind_) {
    case Kind::device: return QStringLiteral("mic.fill");
    case Kind::screen: return QStringLiteral("macwindow");
    case Kind::movie: return QStringLiteral("film");
    case Kind::music: return QStringLiteral("music.quarternote.3");
    case Kind::placeholder: return placeholder_->icon;
    case Kind::none: break;
    }
    return QStringLiteral("exclamationmark.circle");
}

// Empty for other kinds and also once the capture is gone, since this identifier is not copied at
// selection as the name is.
QString AudioSourceSelection::applicationIdentifier() const
{
    if (kind_ != Kind::screen) return {};
    const auto capture = screen();
    return capture ? capture->applicationIdentifier() : QString();
}

// Reads the same stored value that AudioRouter::connect() applies to the microphone, here left in
// milliseconds; 0 when nothing is stored.
int AudioSourceSelection::delayInMilliseconds() const
{
    if (kind_ != Kind::device) return 0;
    return Defaults::standard().intValue(AvailableAudioInputDevice::delayKey(device_->id()), 0);
}

} // namespace vantle
