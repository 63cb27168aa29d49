#pragma once

#include "app/audio/AudioControllerMusicMix.h"
#include "app/audio/AudioState.h"
#include "app/audio/MusicActor.h"
#include "app/audio/MusicClock.h"

namespace vantle {

// Cards' music cues play in the audio controller's music channel: presentation control
// reaches the actor as the shared instance. The mix lives as long as the controller (the
// whole process), since a fade still sleeping when the parts go away wakes on it later.
class ProgramMusic {
public:
    ProgramMusic() : actor_(mix(), MusicClock::continuous()) { MusicActor::install(&actor_); }
    ~ProgramMusic() { MusicActor::install(nullptr); }

private:
    static AudioControllerMusicMix& mix()
    {
        static auto* const mix = new AudioControllerMusicMix(AudioState::shared().audioController());
        return *mix;
    }
    MusicActor actor_;
};

} // namespace vantle
