#include "Features/Audio/AEModules/VantleAudioController.h"

#include "Features/Audio/AEModules/VKAudioMeteringModule.h"
#include "Features/Audio/AEModules/VKAudioUnitBufferedOutput.h"
#include "Features/Audio/AEModules/VKBufferQueuePlayerModule.h"
#include "Features/Audio/AEModules/VKDelayedInputModule.h"
#include "Features/Audio/AEModules/VKMusicPlayerModule.h"
#include "Features/Audio/AEModules/VKSoundEffectResource.h"
#include "app/audio/engine/AEArray.h"
#include "app/audio/engine/AEAudioDevice.h"
#include "app/audio/engine/AEAudioFilePlayerModule.h"
#include "app/audio/engine/AEAudioUnitOutput.h"
#include "app/audio/engine/AEBufferStack.h"
#include "app/audio/engine/AEHostTime.h"
#include "app/audio/engine/AEIOAudioUnit.h"
#include "app/audio/engine/AERenderer.h"
#include "app/audio/engine/LUFSMeter.h"
#include "platform/core/Log.h"
#include "platform/dispatch/MainQueue.h"

#include <QStringList>

#include <cmath>
#include <mutex>

namespace vantle {

namespace {

constexpr double mixRate = 48000.0;

QString describe(const VKMixableChannelModule& module)
{
    QString name = QString::fromLatin1(module.metaObject()->className());
    name.remove(QStringLiteral("vantle::"));
    return QStringLiteral("<%1: 0x%2>").arg(name).arg(quintptr(&module), 0, 16);
}

} // namespace

// Everything the controller owns, in the order it is built (and the reverse of teardown):
// the renderers outlive every module attached to them.
struct VantleAudioController::Graph {
    std::unique_ptr<AERenderer> rendererA;
    std::unique_ptr<AEAudioUnitOutput> virtualMicOutput;
    std::unique_ptr<AERenderer> rendererB;
    std::unique_ptr<VKAudioUnitBufferedOutput> headphoneOutput;
    std::unique_ptr<AEArray> channelModules;
    std::unique_ptr<VKAudioMeteringModule> virtualMicLUFSMeter;
    std::unique_ptr<VKAudioMeteringModule> headphonesLUFSMeter;
    std::unique_ptr<AEAudioFilePlayerModule> soundEffectPlayer;

    // The current music channel: read and replaced on the main thread and by the music
    // cues' executor, never by render code (which reaches music through the channel list).
    mutable std::mutex musicMutex;
    std::shared_ptr<VKMusicPlayerModule> musicPlayer;

    // Owned by the render block: the sound effect's ramped level and balance.
    float effectVolume = 0.0f;
    float effectBalance = 0.0f;

    ~Graph()
    {
        // Modules first: they observe renderer A.
        soundEffectPlayer.reset();
        headphonesLUFSMeter.reset();
        virtualMicLUFSMeter.reset();
        channelModules.reset();
        {
            std::lock_guard lock(musicMutex);
            musicPlayer.reset();
        }
        headphoneOutput.reset();
        rendererB.reset();
        virtualMicOutput.reset();
        rendererA.reset();
    }
};

const QString VantleAudioController::movieIdentifier = QStringLiteral("movie");

VantleAudioController::VantleAudioController() : VantleAudioController(VKSoundEffectResource::path()) {}

VantleAudioController::VantleAudioController(const QString& soundEffectPath) : graph_(std::make_shared<Graph>())
{
    QStringList devices;
    for (const auto& device : AEAudioDevice::availableAudioDevices()) devices << device->name();
    logLine(QStringLiteral("All devices (%1)").arg(devices.join(QStringLiteral(", "))));

    Graph& graph = *graph_;
    graph.rendererA = std::make_unique<AERenderer>();
    graph.virtualMicOutput = std::make_unique<AEAudioUnitOutput>(graph.rendererA.get());
    // The program mix runs at the engine's rate; the device layer converts for devices
    // that run at another.
    graph.virtualMicOutput->setSampleRate(mixRate);
    if (std::fabs(graph.rendererA->sampleRate() - mixRate) > 0.1) graph.rendererA->setSampleRate(mixRate);
    graph.rendererB = std::make_unique<AERenderer>();
    graph.headphoneOutput = std::make_unique<VKAudioUnitBufferedOutput>(graph.rendererB.get());
    graph.channelModules = std::make_unique<AEArray>();
    graph.virtualMicLUFSMeter = std::make_unique<VKAudioMeteringModule>(graph.rendererA.get());
    graph.headphonesLUFSMeter = std::make_unique<VKAudioMeteringModule>(graph.rendererA.get());

    // The sound effect loops for the life of the process; it is heard only while
    // magicWandVolume is above 0. Without it the render block pushes silence in its place.
    AEAudioFileError effectError;
    graph.soundEffectPlayer =
        AEAudioFilePlayerModule::create(graph.rendererA.get(), soundEffectPath.toStdString(), &effectError);
    if (graph.soundEffectPlayer) {
        graph.soundEffectPlayer->setLoop(true);
        graph.soundEffectPlayer->playAtTime(AETimeStampZero);
    } else {
        logLine(QStringLiteral("Sound effect unavailable: %1").arg(QString::fromStdString(effectError.description)));
    }

    graph.rendererA->setBlock([this](const AERenderCycle* cycle) { renderProgramCycle(this, cycle); });
    graph.rendererB->setBlock([](const AERenderCycle*) {});
    updateVirtualMicCycling();
}

VantleAudioController::~VantleAudioController()
{
    // No device cycle may run into the graph while it goes; the render block captures
    // this controller, so it goes first.
    graph_->virtualMicOutput->stop();
    graph_->headphoneOutput->stop();
    graph_->rendererA->setBlock({});
}

AERenderer& VantleAudioController::rendererA() const { return *graph_->rendererA; }
AERenderer& VantleAudioController::rendererB() const { return *graph_->rendererB; }
AEAudioUnitOutput& VantleAudioController::virtualMicOutput() const { return *graph_->virtualMicOutput; }
VKAudioUnitBufferedOutput& VantleAudioController::headphoneOutput() const { return *graph_->headphoneOutput; }
VKAudioMeteringModule& VantleAudioController::headphonesLUFSMeter() const { return *graph_->headphonesLUFSMeter; }
VKAudioMeteringModule& VantleAudioController::virtualMicLUFSMeter() const { return *graph_->virtualMicLUFSMeter; }
AEAudioFilePlayerModule* VantleAudioController::soundEffectPlayer() const { return graph_->soundEffectPlayer.get(); }

bool VantleAudioController::startWithError(QString* error)
{
    const bool microphone = graph_->virtualMicOutput->start(error);
    const bool headphones = graph_->headphoneOutput->start(microphone ? error : nullptr);
    return microphone && headphones;
}

bool VantleAudioController::stop() { return true; }

bool VantleAudioController::setVirtualMicOutputWithDeviceUUID(const QString& uid)
{
    std::shared_ptr<AEAudioDevice> device = AEAudioDevice::audioDeviceWithUID(uid);
    if (!device) return false;
    graph_->virtualMicOutput->ioUnit()->setAudioDevice(device);
    return true;
}

bool VantleAudioController::setHeadphoneOutputDevice(std::shared_ptr<AEAudioDevice> device, QString* error)
{
    graph_->headphoneOutput->ioUnit()->setAudioDevice(std::move(device));
    return graph_->headphoneOutput->setupBuffer(error);
}

void VantleAudioController::setHeadphonesMuted(bool muted)
{
    headphonesMuted_.store(muted, std::memory_order_relaxed);
    if (!muted) return;
    // The meter's state is the main thread's to reset.
    std::weak_ptr<Graph> weak = graph_;
    auto reset = [weak] {
        if (auto graph = weak.lock()) graph->headphonesLUFSMeter->lufsMeter().reset();
    };
    if (MainQueue::isCurrent()) reset();
    else MainQueue::async(reset);
}

std::vector<std::shared_ptr<VKMixableChannelModule>> VantleAudioController::channelModules() const
{
    std::vector<std::shared_ptr<VKMixableChannelModule>> modules;
    for (const AEArrayObject& object : graph_->channelModules->allValues())
        modules.push_back(std::static_pointer_cast<VKMixableChannelModule>(object));
    return modules;
}

void VantleAudioController::setMagicWandVolume(float volume)
{
    const bool wasSounding = magicWandVolume_.exchange(volume, std::memory_order_relaxed) > 0;
    if (wasSounding != (volume > 0)) updateVirtualMicCycling();
}

void VantleAudioController::setMixInUse(bool inUse)
{
    mixInUse_ = inUse;
    updateVirtualMicCycling();
}

void VantleAudioController::updateVirtualMicCycling()
{
    const bool needed = mixInUse_ || magicWandVolume_.load(std::memory_order_relaxed) > 0 ||
                        !graph_->channelModules->allValues().empty();
    if (AEIOAudioUnit* unit = graph_->virtualMicOutput->ioUnit()) unit->setPublishedAlwaysProcess(needed);
}

void VantleAudioController::addChannelModule(const std::shared_ptr<VKMixableChannelModule>& module)
{
    if (!module) return;
    std::vector<AEArrayObject> list = graph_->channelModules->allValues();
    for (const AEArrayObject& object : list)
        if (static_cast<VKMixableChannelModule*>(object.get())->uid() == module->uid()) return;
    // Stored as the base type, so the render thread's pointer value is the base's address.
    list.push_back(std::static_pointer_cast<void>(std::shared_ptr<VKMixableChannelModule>(module)));
    graph_->channelModules->updateWithContentsOfArray(list);
    logLine(QStringLiteral("Added channel module %1: %2").arg(describe(*module), module->uid()));
    updateVirtualMicCycling();
}

void VantleAudioController::removeChannelModule(const std::shared_ptr<VKMixableChannelModule>& module)
{
    if (!module) return;
    std::vector<AEArrayObject> list = graph_->channelModules->allValues();
    std::erase_if(list, [&](const AEArrayObject& object) { return object.get() == module.get(); });
    graph_->channelModules->updateWithContentsOfArray(list);
    module->markRemoved();
    logLine(QStringLiteral("Removed %1: %2").arg(describe(*module), module->uid()));
    updateVirtualMicCycling();
}

std::shared_ptr<VKDelayedInputModule>
VantleAudioController::addAudioInputWithDevice(const std::shared_ptr<AEAudioDevice>& device, QString* error)
{
    if (!device) {
        if (error) *error = QStringLiteral("No audio input device");
        return nullptr;
    }
    for (const auto& module : channelModules())
        if (module->uid() == device->UID())
            if (auto input = std::dynamic_pointer_cast<VKDelayedInputModule>(module)) return input;
    auto input = std::make_shared<VKDelayedInputModule>(device, graph_->rendererA.get());
    addChannelModule(input);
    return input;
}

bool VantleAudioController::removeAudioInputDeviceWithID(std::uint64_t objectID, QString*)
{
    std::shared_ptr<VKDelayedInputModule> found;
    for (const auto& module : channelModules())
        if (auto input = std::dynamic_pointer_cast<VKDelayedInputModule>(module))
            if (input->device() && input->device()->objectID() == objectID) found = input;
    if (found) removeChannelModule(found);
    return true;
}

std::shared_ptr<VKBufferQueuePlayerModule>
VantleAudioController::addBufferStreamWithIdentifier(const QString& identifier, double sampleRate,
                                                     std::uint32_t channelCount, QString* error)
{
    for (const auto& module : channelModules()) {
        if (module->uid() != identifier) continue;
        if (auto stream = std::dynamic_pointer_cast<VKBufferQueuePlayerModule>(module)) return stream;
        if (error) *error = QStringLiteral("Another channel is named \"%1\"").arg(identifier);
        return nullptr;
    }
    auto stream = std::make_shared<VKBufferQueuePlayerModule>(identifier, sampleRate, channelCount,
                                                              graph_->rendererA.get());
    addChannelModule(stream);
    return stream;
}

bool VantleAudioController::removeBufferStreamWithIdentifier(const QString& identifier, QString*)
{
    for (const auto& module : channelModules())
        if (module->uid() == identifier && std::dynamic_pointer_cast<VKBufferQueuePlayerModule>(module))
            removeChannelModule(module);
    return true;
}

std::shared_ptr<VKBufferQueuePlayerModule> VantleAudioController::setMovieWithSource(const MovieSource* source,
                                                                                    QString* error)
{
    logLine(QStringLiteral("Setting movie to %1")
                .arg(source ? source->presentationIdentifier : QStringLiteral("(null)")));
    removeBufferStreamWithIdentifier(movieIdentifier);
    if (!source) return nullptr;
    return addBufferStreamWithIdentifier(movieIdentifier, source->sampleRate, source->channelCount, error);
}

std::shared_ptr<VKMusicPlayerModule> VantleAudioController::musicPlayer() const
{
    std::lock_guard lock(graph_->musicMutex);
    return graph_->musicPlayer;
}

std::shared_ptr<VKMusicPlayerModule> VantleAudioController::startMusic(const QString& filePath, float startVolume,
                                                                       QString* error)
{
    auto module = VKMusicPlayerModule::make(filePath, graph_->rendererA.get(), error);
    if (!module) return nullptr;
    // The playing music stops at once. It also leaves the list now rather than on the main
    // queue's next turn: the new music shares its uid and would otherwise not be listed.
    if (auto previous = musicPlayer()) {
        stopMusicWithFadeTime(0);
        removeChannelModule(previous);
    }
    module->setCurrentVolume(startVolume);
    module->setTargetVolume(startVolume);
    {
        std::lock_guard lock(graph_->musicMutex);
        graph_->musicPlayer = module;
    }
    addChannelModule(module);

    // When the file ends (the player reports it on the main thread), this music stops and
    // leaves the mix. Only this module: a newer music that replaced it plays on.
    std::weak_ptr<Graph> weakGraph = graph_;
    std::weak_ptr<VKMusicPlayerModule> weakModule = module;
    module->playerModule().setCompletionBlock([this, weakGraph, weakModule] {
        auto graph = weakGraph.lock();
        auto finished = weakModule.lock();
        if (!graph || !finished) return;
        if (musicPlayer() == finished) stopMusicWithFadeTime(0);
        else removeMusicModule(finished);
        finished->markRemoved();
    });
    module->playerModule().playAtTime(AETimeStampZero);
    return module;
}

bool VantleAudioController::handleMusicControl(const QString& actionName, float volume, QString*)
{
    auto module = musicPlayer();
    if (!module) return false;
    if (actionName == QLatin1String("fade")) module->setTargetVolume(volume);
    return true;
}

bool VantleAudioController::stopMusicWithFadeTime(double seconds, QString*)
{
    auto module = musicPlayer();
    if (!module) return false;
    module->setTargetVolume(0.0f);
    // The removal always runs on the main queue, after the fade.
    std::weak_ptr<Graph> weakGraph = graph_;
    const int milliseconds = std::isfinite(seconds) && seconds > 0 ? int(std::lround(seconds * 1000.0)) : 0;
    MainQueue::asyncAfter(milliseconds, [this, weakGraph, module] {
        if (weakGraph.lock()) removeMusicModule(module);
    });
    return true;
}

void VantleAudioController::removeMusicModule(const std::shared_ptr<VKMusicPlayerModule>& module)
{
    removeChannelModule(module);
}

void VantleAudioController::renderProgramCycle(VantleAudioController* controller, const AERenderCycle* cycle)
{
    // 1. Muted output: the virtual microphone gets silence and the headphones nothing.
    if (controller->outputMuted_.load(std::memory_order_relaxed)) return;
    Graph& graph = *controller->graph_;
    AEBufferStack* stack = cycle->stack;
    const bool headphonesMuted = controller->headphonesMuted_.load(std::memory_order_relaxed);

    // 2. The bottom buffer: silence, which muted headphones get so their ring keeps pace.
    if (!AEBufferStackPushStereo(stack, 1)) return;
    AEBufferStackSilenceTop(stack);
    if (headphonesMuted) VKAudioUnitBufferedOutputPush(graph.headphoneOutput.get(), cycle);

    // 3. Base mix B: the sound effect at its ramped level (silence in its place without it).
    if (!AEBufferStackPushStereo(stack, 1)) return;
    AEBufferStackSilenceTop(stack);
    VKMixableChannelModule::pushSource(graph.soundEffectPlayer.get(), cycle);
    AEBufferStackApplyVolumeAndBalance(stack, controller->magicWandVolume_.load(std::memory_order_relaxed),
                                       &graph.effectVolume, 0.0f, &graph.effectBalance);
    AEBufferStackMixTop(stack, 2);

    const AEArraySnapshot* snapshot = AEArrayGetSnapshot(graph.channelModules.get());
    const std::int32_t count = AEArraySnapshotCount(snapshot);
    // Each channel's routing is read once per cycle, so it is processed at most once.
    constexpr std::uint8_t toHeadphones = 1, toVirtualMic = 2;
    for (std::int32_t i = 0; i < count; ++i) {
        auto* module = static_cast<VKMixableChannelModule*>(AEArraySnapshotItem(snapshot, i));
        std::uint8_t route = 0;
        if (!module->removed()) {
            if (module->includeInHeadphones()) route |= toHeadphones;
            if (module->shouldSendToVirtualMic()) route |= toVirtualMic;
        }
        module->setCycleRoute(route);
    }
    auto runChannels = [&](std::uint8_t route) {
        for (std::int32_t i = 0; i < count; ++i) {
            auto* module = static_cast<VKMixableChannelModule*>(AEArraySnapshotItem(snapshot, i));
            // A removal that lands during the cycle is honoured at once.
            if (module->cycleRoute() == route && !module->removed()) AEModuleRunProcess(module, cycle);
        }
    };

    // 4. Channels heard in both mixes go into B.
    runChannels(toHeadphones | toVirtualMic);

    // 5. The headphone mix: a copy of B plus the headphone-only channels.
    if (AEBufferStackDuplicateTop(stack)) {
        runChannels(toHeadphones);
        if (!headphonesMuted) {
            VKAudioUnitBufferedOutputPush(graph.headphoneOutput.get(), cycle);
            AEModuleRunProcess(graph.headphonesLUFSMeter.get(), cycle);
        }
        AEBufferStackRemoveTop(stack, 1);
    }

    // 6. The program mix: B plus the virtual-microphone-only channels.
    runChannels(toVirtualMic);
    AERenderCycleOutput(cycle, 1);
    AEModuleRunProcess(graph.virtualMicLUFSMeter.get(), cycle);
}

} // namespace vantle
