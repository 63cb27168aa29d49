#include "app/audio/AudioSourceSelection.h"

#include "app/audio/AudioCaptureSource.h"
#include "app/audio/AudioPlaceholderSource.h"
#include "app/audio/AvailableAudioInputDevice.h"

namespace vantle {

AudioSourceSelection AudioSourceSelection::device(std::shared_ptr<AvailableAudioInputDevice> device)
{
    AudioSourceSelection s;
    if (!device) return s;
    s.kind_ = Kind::device;
    s.device_ = std::move(device);
    return s;
}

AudioSourceSelection AudioSourceSelection::screen(const std::shared_ptr<AudioCaptureSource>& stream)
{
    AudioSourceSelection s;
    if (!stream) return s;
    s.kind_ = Kind::screen;
    s.screen_ = WeakWrapper<AudioCaptureSource>(stream);
    s.screenName_ = stream->audioSourceName();
    return s;
}

AudioSourceSelection AudioSourceSelection::movie(const std::shared_ptr<AudioMovieSource>& movie)
{
    AudioSourceSelection s;
    s.kind_ = Kind::movie;
    s.movie_ = WeakWrapper<AudioMovieSource>(movie);
    return s;
}

AudioSourceSelection AudioSourceSelection::music(std::shared_ptr<MusicPlaybackSource> music)
{
    AudioSourceSelection s;
    s.kind_ = Kind::music;
    s.music_ = std::move(music);
    return s;
}

AudioSourceSelection AudioSourceSelection::placeholder(std::shared_ptr<const AudioPlaceholderSource> placeholder)
{
    AudioSourceSelection s;
    if (!placeholder) return s;
    s.kind_ = Kind::placeholder;
    s.placeholder_ = std::move(placeholder);
    return s;
}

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

bool operator==(const AudioSourceSelection& a, const AudioSourceSelection& b)
{
    if (a.kind_ != b.kind_) return false;
    switch (a.kind_) {
    case AudioSourceSelection::Kind::device: return a.device_ == b.device_;
    case AudioSourceSelection::Kind::screen: return a.screen_ == b.screen_;
    case AudioSourceSelection::Kind::movie: return a.movie_ == b.movie_;
    case AudioSourceSelection::Kind::music: return a.music_ == b.music_;
    case AudioSourceSelection::Kind::placeholder: return a.placeholder_ == b.placeholder_;
    case AudioSourceSelection::Kind::none: break;
    }
    return true;
}

} // namespace vantle
