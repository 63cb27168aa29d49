/*
 * Holds one controller and keeps three things in step with it: the selected source, the device
 * lists and the stored choices. setUp() fills the lists once, and later device reports come
 * through handleDeviceListChange(), which refreshes inputs and then outputs. An input refresh can
 * end in setSelectedSource(), whose follow-up, selectionChanged(), moves routers in and out of the
 * mix; an output refresh can end in selectHeadphoneOutput(). Work that waits or comes from another
 * thread is posted back through MainQueue, because the selection, the lists and the ramp timer are
 * touched there.
 */
#include "app/audio/AudioState.h"

#include "Features/Audio/AEModules/VKAudioMeteringModule.h"
#include "Features/Audio/AEModules/VKAudioUnitBufferedOutput.h"
#include "Features/Audio/AEModules/VantleAudioController.h"
#include "app/audio/AudioDebugTimeline.h"
#include "app/audio/AudioRouter.h"
#include "app/audio/AvailableAudioInputDevice.h"
#include "app/audio/MixUse.h"
#include "app/audio/MusicActor.h"
#include "app/audio/SleepWakeMonitor.h"
#include "app/audio/VirtualMic.h"
#include "app/audio/engine/AEAudioDevice.h"
#include "app/audio/engine/AEAudioDeviceNotifier.h"
#include "app/audio/engine/AEIOAudioUnit.h"
#include "platform/audio/AudioDeviceRegistry.h"
#include "platform/core/Defaults.h"
#include "platform/core/Log.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/SerialQueue.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace vantle {

namespace {

// Used both to create the VirtualMic and to keep its node out of the microphone list, so the two
// uses must share one value.
const QString virtualMicUID = QString::fromLatin1(AEAudioDevice::virtualMicrophoneUID);

std::vector<std::shared_ptr<AEAudioDevice>> allDevices()
{
    return AEAudioDevice::availableAudioDevices();
}

} // namespace

AudioState::AudioState()
    : preferredAudioSourceIdentifier(this, Defaults::standard(), QStringLiteral("preferred-audio-source-identifier"),
                                     QString()),
      preferredHeadphoneOutputName(this, Defaults::standard(), QStringLiteral("preferred-headphone-output"), QString()),
      isHeadphoneMuted(this, Defaults::standard(), QStringLiteral("headphone-muted"), true),
      audioController_(std::make_unique<VantleAudioController>())
{
    // The headphone mix follows the stored switch from the start: a fresh installation
    // must not play into the headphones before anything chose an output.
    isHeadphoneMuted.sink(this, [this](const bool& muted) { audioController_->setHeadphonesMuted(muted); });
    audioController_->setMixInUse(MixUse::shared().isInUse());
    connect(&MixUse::shared(), &MixUse::inUseChanged, this, [this](bool inUse) { audioController_->setMixInUse(inUse); });
    magicWandSoundEffectTimer_.setTimerType(Qt::PreciseTimer);
    // The ramp counts ticks rather than elapsed time, so its length rests on this interval: 30
    // ticks of 10 ms make 0.3 s. Changing it means changing the factors in playSoundEffect() too.
    magicWandSoundEffectTimer_.setInterval(10);
}

// Defaulted here and not in the header, where the types held by unique_ptr are only declared and
// could not be deleted.
AudioState::~AudioState() = default;

AudioState& AudioState::shared()
{
    // Never deleted, so no destructor runs at exit and callbacks that capture a plain pointer to
    // the instance stay valid. The first caller's thread becomes the thread this object and its
    // timer belong to.
    static auto* instance = new AudioState;
    return *instance;
}

MusicActor& AudioState::musicActor() const { return MusicActor::shared(); }

void AudioState::captureAudioDebugInfo() { audioDebugTimeline.set(std::make_shared<AudioDebugTimeline>()); }

void AudioState::setUp()
{
    MainQueue::precondition("AudioState::setUp");
    if (setUp_) return;
    // Set before the work starts, so a call made by a handler during the steps below returns at
    // once instead of starting the virtual microphone twice.
    setUp_ = true;

    // Made even when the switch is off: a later installation then starts this same object.
    virtualMic_ = std::make_unique<VirtualMic>(virtualMicUID);
    if (VirtualMic::isEnabled())
        if (auto failure = virtualMic_->start(*audioController_))
            logLine(QStringLiteral("The virtual mic did not start: ") + *failure);

    // The output list must be filled before the headphone choice is applied, since
    // selectHeadphoneOutput() looks the stored name up in that list and mutes the headphones when
    // it is not found.
    refreshOutputDevices();
    selectHeadphoneOutput();
    refreshInputDevices();

    // Points into the controller, so it is valid only as long as audioController_ lives.
    headphonesMeter_ = &audioController_->headphonesLUFSMeter().lufsMeter();
    QObject::connect(&AEAudioDeviceNotifier::shared(), &AEAudioDeviceNotifier::availableDevicesChanged, this,
                     [this] { handleDeviceListChange(); });

    sleepWakeMonitor_ = new SleepWakeMonitor(this);
    QObject::connect(sleepWakeMonitor_, &SleepWakeMonitor::willSleep, this, [this] { willSleep(); });
    QObject::connect(sleepWakeMonitor_, &SleepWakeMonitor::didWake, this, [this] { didWake(); });
}

void AudioState::setSelectedSource(AudioSourceSelection source)
{
    // This copy keeps the previous microphone's entry alive until selectionChanged() has switched
    // it off, even if the selection was its last owner. Observers hear of the new selection before
    // its router is made.
    const AudioSourceSelection previous = selectedSource_;
    emit willChange();
    selectedSource_ = std::move(source);
    emit changed();
    selectionChanged(previous);
}

void AudioState::selectionChanged(const AudioSourceSelection& previous)
{
    // The microphone switched away from leaves the mix at once (its entry's router takes
    // its channel out as it goes).
    // Compared by entry, not by identifier: another entry of the same UID must not leave
    // the previous one recording.
    // One the user also added as a microphone of its own stays in the mix with its pad.
    if (previous.kind() == AudioSourceSelection::Kind::device && previous.device() &&
        previous.device() != selectedSource_.device()) {
        const auto& added = selectedDevices.get();
        if (std::find(added.begin(), added.end(), previous.device()) == added.end())
            previous.device()->setRecordingEnabled(false);
    }
    // Other kinds of source leave the stored identifier alone, so it goes on naming the last
    // microphone chosen.
    if (selectedSource_.kind() != AudioSourceSelection::Kind::device || !selectedSource_.device()) return;
    const auto& device = selectedSource_.device();
    // Does nothing for a fresh entry, whose flag starts out true although it has no router yet;
    // the check below gives it one. For an entry that was switched off, this call makes the router
    // and the check finds it there.
    device->setRecordingEnabled(true);
    // A microphone chosen again (or just switched on, which gave it its router) keeps the
    // router it has: a second one would fight the first for the same device's channel.
    if (!device->audioRouter())
        device->setAudioRouter(AudioRouter::make(device->name(), AudioSourceSelection::device(device), true,
                                                 *audioController_));
    preferredAudioSourceIdentifier.set(device->id());
}

// The selection is looked up when the posted block runs, not when this is called, so the mute
// lands on whichever microphone is selected by then. Microphones that are only in selectedDevices
// are not touched.
void AudioState::setAutoMutedMicrophone(bool muted)
{
    QPointer<AudioState> self(this);
    MainQueue::async([self, muted] {
        if (!self || self->selectedSource_.kind() != AudioSourceSelection::Kind::device) return;
        const auto& device = self->selectedSource_.device();
        if (!device || !device->audioRouter()) return;
        device->audioRouter()->isMuted = muted;
        device->audioRouter()->updateTargetVolume();
    });
}

std::shared_ptr<AEAudioDevice> AudioState::headphoneDevice() const
{
    AEIOAudioUnit* unit = audioController_->headphoneOutput().ioUnit();
    return unit ? unit->audioDevice() : nullptr;
}

float AudioState::headphoneVolume() const
{
    const auto device = headphoneDevice();
    if (!device) return 0.0f;
    const std::vector<float> volumes = AudioDeviceRegistry::shared().channelVolumes(device->objectID());
    if (volumes.empty()) return 0.0f;
    float sum = 0;
    for (float v : volumes) sum += v;
    return AudioDeviceRegistry::userVolumeFromLinear(sum / float(volumes.size()));
}

void AudioState::setHeadphoneVolume(float volume)
{
    const auto device = headphoneDevice();
    if (!device) return;
    // Observers are told even if the write fails, so they read the volume back from the device
    // instead of keeping the requested one.
    emit willChange();
    if (!AudioDeviceRegistry::shared().setVolume(
            device->objectID(), AudioDeviceRegistry::linearFromUserVolume(std::clamp(volume, 0.0f, 1.0f))))
        logLine(QStringLiteral("Unable to set volume for device  ") + QString::number(device->objectID()));
    emit changed();
}

void AudioState::playSoundEffect(const std::optional<QString>& name, const std::optional<float>& volume)
{
    if (!name || !volume || *name != QLatin1String("magic-wand")) return;
    const float target = *volume * 0.2f;
    const float start = audioController_->magicWandVolume();
    const float delta = target - start;
    // The share of the whole distance covered by one tick. Rising to volume 1 from silence goes to
    // 0.2 in 30 steps of about 0.0067; falling to 0 takes 200 steps of 0.005 times the distance.
    const float factor = *volume == 0.0f ? 0.005f : 1.0f / 30.0f;
    QPointer<AudioState> self(this);
    // A QTimer may be started and stopped only on its own thread, hence the post; the target and
    // step are worked out beforehand on the calling thread.
    MainQueue::async([self, target, delta, factor] {
        if (!self) return;
        QTimer& timer = self->magicWandSoundEffectTimer_;
        timer.stop();
        // Drops the handler of an earlier ramp. Left connected, it would pull the level towards
        // its old target on the same ticks.
        QObject::disconnect(&timer, &QTimer::timeout, nullptr, nullptr);
        QObject::connect(&timer, &QTimer::timeout, self, [s = self.data(), target, delta, factor] {
            s->magicWandTick(target, delta, factor);
        });
        timer.start();
    });
}

void AudioState::magicWandTick(float target, float delta, float factor)
{
    const float level = audioController_->magicWandVolume();
    // Repeated float additions seldom land exactly on the target, so a small tolerance ends the
    // ramp. A ramp with no distance to cover stops on its first tick.
    if (std::fabs(target - level) < 0.0001f) {
        magicWandSoundEffectTimer_.stop();
        return;
    }
    audioController_->setMagicWandVolume(level + delta * factor);
}

void AudioState::handleDeviceListChange()
{
    // Refreshes never overlap: a change reported while one runs (from a handler it
    // triggered) is taken once it has finished.
    if (refreshing_) {
        refreshPending_ = true;
        return;
    }
    refreshing_ = true;
    do {
        // Cleared before the pass, not after it, so that a report arriving during the pass is
        // kept. Several reports in one pass lead to a single further pass.
        refreshPending_ = false;
        refreshInputDevices();
        refreshOutputDevices();
    } while (refreshPending_);
    refreshing_ = false;
}

void AudioState::refreshInputDevices()
{
    std::vector<std::shared_ptr<AEAudioDevice>> inputs;
    for (const auto& device : allDevices())
        if (device->hasInput()) inputs.push_back(device);
    QStringList uids;
    for (const auto& device : inputs) uids << device->UID();

    InputDevices kept = availableInputDevices.get();
    // Stable, so the remaining microphones keep their order: from A, B, C with B unplugged, the
    // list becomes A, C and B is left at the end.
    const auto departed = std::stable_partition(kept.begin(), kept.end(),
                                                [&](const auto& entry) { return uids.contains(entry->id()); });
    if (departed != kept.end()) {
        // Copied out before the erase, which would otherwise drop the entries that still have to
        // be switched off. The shortened list is published first, so handlers run by the switching
        // off no longer see them.
        const InputDevices gone(departed, kept.end());
        kept.erase(departed, kept.end());
        availableInputDevices = kept;
        // A microphone that went away leaves the mix rather than have its channel pick up
        // whatever the session's default input is now: nobody chose that one.
        for (const auto& entry : gone) entry->setRecordingEnabled(false);
    }
    for (const auto& device : inputs) {
        // Read the list again for each device: a handler run by the last append may have
        // changed it.
        const InputDevices& now = availableInputDevices.get();
        const QString uid = device->UID();
        if (uid == virtualMicUID) continue;
        // Entries already listed are kept as they are, with their routers and settings, and two
        // devices that report one UID get a single entry.
        if (std::any_of(now.begin(), now.end(), [&](const auto& entry) { return entry->id() == uid; })) continue;
        // The list is copied, extended and assigned as a whole, because `now` refers to the
        // published value itself.
        InputDevices next = now;
        next.push_back(AvailableAudioInputDevice::make(device));
        availableInputDevices = std::move(next);
    }

    const QString preferred = preferredAudioSourceIdentifier.get();
    // The chosen microphone came back: its new entry takes the place of the departed one.
    if (selectedSource_.kind() == AudioSourceSelection::Kind::device && selectedSource_.id() == preferred) {
        const InputDevices& now = availableInputDevices.get();
        const auto& chosen = selectedSource_.device();
        // Tested by pointer, since the UID cannot tell the two entries apart: after unplugging and
        // replugging, the selection still holds the old entry, while the list holds a new one with
        // the same UID.
        const bool listed = std::find(now.begin(), now.end(), chosen) != now.end();
        const auto back = std::find_if(now.begin(), now.end(), [&](const auto& entry) { return entry->id() == preferred; });
        if (!listed && back != now.end()) setSelectedSource(AudioSourceSelection::device(*back));
    }
    // With no stored choice nothing is restored: the system's default microphone is not
    // routed to the virtual microphone until the user picks one.
    if (!preferred.isEmpty() && selectedSource_.id() != preferred) {
        // Covers the start of the program, when the selection is still none and its id differs
        // from the stored UID. If the stored microphone is not connected, the selection stays as
        // it is until a later refresh finds it.
        const InputDevices& now = availableInputDevices.get();
        const auto it = std::find_if(now.begin(), now.end(), [&](const auto& entry) { return entry->id() == preferred; });
        if (it != now.end() &&
            !(selectedSource_.kind() == AudioSourceSelection::Kind::device && selectedSource_.device() == *it))
            setSelectedSource(AudioSourceSelection::device(*it));
    }
}

void AudioState::refreshOutputDevices()
{
    OutputDevices outputs;
    for (const auto& device : allDevices())
        if (device->hasOutput()) outputs.push_back(device);
    // Published before the checks below, which both search this list.
    availableOutputDevices = std::move(outputs);

    if (const auto current = headphoneDevice(); current && current->name().contains(QLatin1String("Ecamm"))) {
        logLine(QStringLiteral("Don't let Ecamm override the headphone output!"));
        selectHeadphoneOutput();
    }
    // When the preferred output is unplugged while the engine plays on another device, the two
    // differ and the call mutes the headphones.
    if (!isPreferredHeadphoneOutputActive()) selectHeadphoneOutput();
}

void AudioState::selectHeadphoneOutput()
{
    const QString preferred = preferredHeadphoneOutputName.get();
    if (preferred.isEmpty()) return;
    emit willChange();
    const OutputDevices& outputs = availableOutputDevices.get();
    const auto it = std::find_if(outputs.begin(), outputs.end(), [&](const auto& d) { return d->name() == preferred; });
    if (it != outputs.end()) {
        // The mute is applied before the output moves, so a muted mix is already silent when the
        // new device takes over.
        audioController_->setHeadphonesMuted(isHeadphoneMuted.get());
        QString error;
        if (!audioController_->setHeadphoneOutputDevice(*it, &error))
            logLine(QStringLiteral("Headphone output not switched: ") + error);
    } else {
        // The stored switch is written as well, so the headphones stay muted when the preferred
        // output returns, until the switch is turned off.
        isHeadphoneMuted.set(true);
        audioController_->setHeadphonesMuted(true);
    }
    emit changed();
}

bool AudioState::isPreferredHeadphoneOutputActive() const
{
    const QString preferred = preferredHeadphoneOutputName.get();
    std::optional<QString> p;
    for (const auto& device : availableOutputDevices.get())
        if (device->name() == preferred) {
            p = device->UID();
            break;
        }
    std::optional<QString> c;
    if (const auto current = headphoneDevice()) c = current->UID();
    // Compares optional UIDs, so two absent ones count as equal: with the preferred output not
    // listed and no current device, this is true and no new selection is attempted.
    return p == c;
}

bool AudioState::isVirtualMicPublished() const { return virtualMic_ && virtualMic_->isAvailable.get(); }

SerialQueue& AudioState::micInstallerQueue()
{
    static SerialQueue queue(QStringLiteral("Mic Installer"));
    return queue;
}

void AudioState::installVirtualMic()
{
    MainQueue::precondition("AudioState::installVirtualMic");
    restartMessage = QStringLiteral("Installing virtual mic...");
    // Reaching the audio server (connecting, and a round trip once connected) waits on
    // the daemon: that runs on the installer's queue, so the status shows meanwhile. The
    // node itself is published by the engine, which lives on the main thread.
    micInstallerQueue().async([this] {
        AudioDeviceRegistry& registry = AudioDeviceRegistry::shared();
        const bool reachable = registry.connect();
        if (reachable) registry.sync();
        MainQueue::async([this, reachable] { finishInstallingVirtualMic(reachable); });
    });
}

void AudioState::finishInstallingVirtualMic(bool serverReachable)
{
    // Stored before the outcome is known: after a failed attempt the switch stays on, and setUp()
    // tries again at the next launch.
    VirtualMic::setEnabled(true);
    if (!virtualMic_) virtualMic_ = std::make_unique<VirtualMic>(virtualMicUID);
    // An unreachable server skips the start and leaves no failure text, so the fallback message
    // below is used, provided the microphone is not already available.
    const auto failure = serverReachable ? virtualMic_->start(*audioController_) : std::nullopt;
    if (failure || !virtualMic_->isAvailable.get()) {
        restartMessage = QStringLiteral("Virtual mic not published: ") +
                         failure.value_or(QStringLiteral("the audio server cannot be reached"));
        return;
    }
    restartMessage = QStringLiteral("Virtual mic installed");
}

void AudioState::uninstallVirtualMic()
{
    MainQueue::precondition("AudioState::uninstallVirtualMic");
    VirtualMic::setEnabled(false);
    // The object is stopped but kept, ready for a later installation to start again.
    if (virtualMic_) virtualMic_->stop(*audioController_);
    restartMessage = QStringLiteral("Uninstalled Virtual Mic");
}

void AudioState::willSleep() { audioController_->stop(); }

void AudioState::didWake()
{
    // The restart hangs on the virtual microphone: while it is not published, waking does not
    // start the engine from here.
    if (!virtualMic_ || !virtualMic_->isAvailable.get()) return;
    QString error;
    if (!audioController_->startWithError(&error)) logLine(QStringLiteral("Audio restart after wake: ") + error);
}

} // namespace vantle
