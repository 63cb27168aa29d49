#include "app/audio/AudioState.h"

#include "app/audio/AudioRouter.h"
#include "app/audio/MusicActor.h"
#include "Features/Audio/AEModules/VantleAudioController.h"
#include "platform/core/Defaults.h"

namespace vantle {

AudioState::AudioState()
    : isHeadphoneMuted(this, Defaults::standard(), QStringLiteral("headphone-muted"), true),
      audioController_(std::make_unique<VantleAudioController>())
{
}

AudioState::~AudioState() = default;

AudioState& AudioState::shared()
{
    static auto* instance = new AudioState;
    return *instance;
}

MusicActor& AudioState::musicActor() const { return MusicActor::shared(); }

} // namespace vantle
