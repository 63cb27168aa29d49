// The music channel (uid "music"): a file player, then the channel tail. The player pushes
// one buffer every cycle, silent while it is not playing.
#pragma once

#include "Features/Audio/AEModules/VKMixableChannelModule.h"

#include <memory>

namespace vantle {

class AEAudioFilePlayerModule;

class VKMusicPlayerModule : public VKMixableChannelModule {
    Q_OBJECT
public:
    static const QString identifier;   // "music"
    static constexpr std::uint32_t microfadeFrames = 32;

    // Main thread. None (with the reason) when the file cannot be opened.
    static std::shared_ptr<VKMusicPlayerModule> make(const QString& filePath, AERenderer* renderer,
                                                     QString* error = nullptr);
    ~VKMusicPlayerModule() override;

    AEAudioFilePlayerModule& playerModule() const { return *player_; }

private:
    VKMusicPlayerModule(std::unique_ptr<AEAudioFilePlayerModule> player, AERenderer* renderer);
    static void process(AEModule* module, const AERenderCycle* cycle);

    std::unique_ptr<AEAudioFilePlayerModule> player_;
};

} // namespace vantle
