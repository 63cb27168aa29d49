/*
 * Opens a music file and wraps its player as a channel, whose process callback pushes the player's
 * buffer and then runs the shared tail. The private constructor takes a player that make has
 * already opened, so a file that fails to open yields no channel.
 */
#include "Features/Audio/AEModules/VKMusicPlayerModule.h"

#include "app/audio/engine/AEAudioFilePlayerModule.h"
#include "app/audio/engine/AEBufferStack.h"

namespace vantle {

const QString VKMusicPlayerModule::identifier = QStringLiteral("music");

std::shared_ptr<VKMusicPlayerModule> VKMusicPlayerModule::make(const QString& filePath, AERenderer* renderer,
                                                               QString* error)
{
    AEAudioFileError failure;
    auto player = AEAudioFilePlayerModule::create(renderer, filePath.toStdString(), &failure);
    if (!player) {
        if (error) *error = QString::fromStdString(failure.description);
        return nullptr;
    }
    player->setMicrofadeFrames(microfadeFrames);
    // std::make_shared cannot reach the private constructor, hence the plain new.
    return std::shared_ptr<VKMusicPlayerModule>(new VKMusicPlayerModule(std::move(player), renderer));
}

VKMusicPlayerModule::VKMusicPlayerModule(std::unique_ptr<AEAudioFilePlayerModule> player, AERenderer* renderer)
    : VKMixableChannelModule(renderer), player_(std::move(player))
{
    setUid(identifier);
    setProcessFunction(&VKMusicPlayerModule::process);
}

VKMusicPlayerModule::~VKMusicPlayerModule() = default;

void VKMusicPlayerModule::process(AEModule* module, const AERenderCycle* cycle)
{
    // The downcast holds because this callback is installed only by this class's constructor, on
    // the object itself.
    auto* self = static_cast<VKMusicPlayerModule*>(module);
    VKMixableChannelModule::pushSource(self->player_.get(), cycle);
    VKMixableChannelModuleProcess(self, cycle);
}

} // namespace vantle
