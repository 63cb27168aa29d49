// The process-wide audio model. The audio engine fills it in; the menus and the
// diagnostics window observe it.
#pragma once

#include "app/shell/PublishedAppStorage.h"
#include "platform/core/ObservableObject.h"

#include <memory>
#include <vector>

namespace vantle {

class AudioRouter;
class MusicActor;
class VantleAudioController;

class AudioState : public ObservableObject {
    Q_OBJECT
public:
    // Made on the first use, on the main thread; lives until the process exits.
    static AudioState& shared();

    // The music player, through which cards start, pause, fade and stop music.
    MusicActor& musicActor() const;

    // The controller of the virtual-microphone mix.
    VantleAudioController& audioController() const { return *audioController_; }
    // Stored under "headphone-muted": true silences the headphone monitoring output.
    PublishedAppStorage<bool> isHeadphoneMuted;
    // The routers of the audio sources, held weakly: a freed router's entry reads as empty.
    std::vector<std::weak_ptr<AudioRouter>>& knownRouters() { return knownRouters_; }

private:
    AudioState();
    ~AudioState() override;

    std::unique_ptr<VantleAudioController> audioController_;
    std::vector<std::weak_ptr<AudioRouter>> knownRouters_;
};

} // namespace vantle
