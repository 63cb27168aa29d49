/*
 * Carries out the music mix's calls on the audio controller. Calls about one track go through that
 * track's audioRouter(), which holds its volume, its headphone setting and its channel module,
 * while stopping, music controls and the played fraction go to the controller itself. Channels are
 * handed out as bare addresses, which serve to tell one from another. A router may have no channel
 * module, so the calls that use one allow for null.
 */
#include "app/audio/AudioControllerMusicMix.h"

#include "Features/Audio/AEModules/VKMixableChannelModule.h"
#include "Features/Audio/AEModules/VKMusicPlayerModule.h"
#include "Features/Audio/AEModules/VantleAudioController.h"
#include "app/audio/AudioRouter.h"
#include "app/audio/AudioSourceSelection.h"
#include "app/audio/MusicPlaybackSource.h"
#include "app/audio/engine/AEAudioFile.h"
#include "app/audio/engine/AEAudioFilePlayerModule.h"
#include "app/model/MusicControl.h"

namespace vantle {

AudioControllerMusicMix::AudioControllerMusicMix(VantleAudioController& controller) : controller_(controller) {}

std::optional<QString> AudioControllerMusicMix::unplayableReason(const QUrl& url)
{
    if (!url.isLocalFile()) return QStringLiteral("not a local file");
    AEAudioFileError error;
    // The test really opens the file, so a file that exists but cannot be read is reported too,
    // with a general text when the error has no description.
    if (!AEAudioFileOpenForReading(url.toLocalFile().toStdString(), nullptr, nullptr, &error))
        return error.description.empty() ? QStringLiteral("cannot be opened") : QString::fromStdString(error.description);
    return std::nullopt;
}

std::shared_ptr<AudioRouter> AudioControllerMusicMix::makeRouter(const std::shared_ptr<MusicPlaybackSource>& source)
{
    return AudioRouter::make(QStringLiteral("Music"), AudioSourceSelection::music(source), true, controller_);
}

double AudioControllerMusicMix::outputVolume(const MusicPlaybackSource& track) const
{
    return track.audioRouter().outputVolume();
}

void AudioControllerMusicMix::setOutputVolume(MusicPlaybackSource& track, double volume)
{
    AudioRouter& router = track.audioRouter();
    router.setOutputVolume(volume);
    router.applyOutputVolume();
}

void AudioControllerMusicMix::monitorInHeadphones(MusicPlaybackSource& track)
{
    AudioRouter& router = track.audioRouter();
    router.setHeadphoneMonitoring(true);
    // The setting is kept on the router in either case; a channel that already exists must also be
    // told directly.
    if (const auto module = router.channelModule()) module->setIncludeInHeadphones(router.headphoneMonitoring());
}

const void* AudioControllerMusicMix::channel(const MusicPlaybackSource& track) const
{
    return track.audioRouter().channelModule().get();
}

bool AudioControllerMusicMix::channelRemoved(const MusicPlaybackSource& track) const
{
    const auto module = track.audioRouter().channelModule();
    // A track without a channel module counts as not removed.
    return module && module->removed();
}

const void* AudioControllerMusicMix::currentMusicChannel() const
{
    // The cast names the base class before the pointer becomes void*, since a derived object and
    // its base may have different addresses and a void* comparison would not adjust for that.
    return static_cast<const VKMixableChannelModule*>(controller_.musicPlayer().get());
}

bool AudioControllerMusicMix::stopMusic(double fadeTime) { return controller_.stopMusicWithFadeTime(fadeTime); }

bool AudioControllerMusicMix::handleMusicControl(const MusicControl& control)
{
    return controller_.handleMusicControl(control.actionName(), control.volume.get());
}

std::optional<double> AudioControllerMusicMix::playedFraction() const
{
    const auto music = controller_.musicPlayer();
    if (!music) return std::nullopt;
    const AEAudioFilePlayerModule& player = music->playerModule();
    const double duration = player.duration();
    // Written so that a duration that is not a number is refused along with zero and negative
    // ones. At 30 of 120 seconds the result is 0.25.
    if (!(duration > 0.0)) return std::nullopt;
    return player.currentTime() / duration;
}

} // namespace vantle
