// The process-wide audio model: it owns the engine's controller, the virtual microphone
// and the registry of live routers; publishes the microphones and output devices, the
// selected microphone, the headphone choice and meter; restores the user's choices,
// follows hot-plugging, applies the presentation's automatic microphone mute, ramps the
// "magic-wand" sound effect and stops and restarts the engine around sleep. Made on first
// use; the engine starts only when setUp() is called (the composition root does that).
// Main thread, except playSoundEffect(), which any thread may call.
#pragma once

#include "app/audio/AudioSourceSelection.h"
#include "app/shell/PublishedAppStorage.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QString>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

namespace vantle {

class AEAudioDevice;
class AudioDebugTimeline;
class AudioRouter;
class AvailableAudioInputDevice;
class LUFSMeter;
class MusicActor;
class SerialQueue;
class SleepWakeMonitor;
class VantleAudioController;
class VirtualMic;

class AudioState : public ObservableObject {
    Q_OBJECT
public:
    using InputDevices = std::vector<std::shared_ptr<AvailableAudioInputDevice>>;
    using OutputDevices = std::vector<std::shared_ptr<AEAudioDevice>>;

    static AudioState& shared();

    // The music player, through which cards start, pause, fade and stop music.
    MusicActor& musicActor() const;
    VantleAudioController& audioController() const { return *audioController_; }
    VirtualMic* virtualMic() const { return virtualMic_.get(); }

    // Every microphone but the virtual one, in the order they appeared.
    Published<InputDevices> availableInputDevices{this};
    // Every device that can play sound (the virtual microphone's node included).
    Published<OutputDevices> availableOutputDevices{this};
    // Stored under "preferred-audio-source-identifier": the UID of the chosen microphone.
    PublishedAppStorage<QString> preferredAudioSourceIdentifier;
    // What the virtual microphone's switch last did, for the menus and panels.
    Published<std::optional<QString>> restartMessage{this};
    // The microphone in use (or another source). A write takes the previous microphone
    // out of the mix and routes the new one.
    const AudioSourceSelection& selectedSource() const { return selectedSource_; }
    void setSelectedSource(AudioSourceSelection source);
    // The loudness meter of the headphone mix; nothing before setUp().
    const LUFSMeter* headphonesMeter() const { return headphonesMeter_; }
    // Stored under "preferred-headphone-output": the name (not the UID) of the chosen output.
    PublishedAppStorage<QString> preferredHeadphoneOutputName;
    // Stored under "headphone-muted" (true on a fresh installation); the headphone mix
    // follows at once.
    PublishedAppStorage<bool> isHeadphoneMuted;
    // The last captured audio timing record; none until the first capture.
    Published<std::shared_ptr<AudioDebugTimeline>> audioDebugTimeline{this};
    // Publishes a fresh timing record in audioDebugTimeline, dropping the previous one.
    void captureAudioDebugInfo();
    // The microphones the audio inputs panel added.
    Published<InputDevices> selectedDevices{this};
    // The routers of the audio sources, held weakly: a freed router's entry reads as empty.
    std::vector<std::weak_ptr<AudioRouter>>& knownRouters() { return knownRouters_; }

    // Starts the engine: publishes the virtual microphone (when enabled), fills the
    // device lists, applies the stored choices and starts following device changes,
    // sleep and the automatic mute. Once; later calls do nothing.
    void setUp();
    bool isSetUp() const { return setUp_; }

    // The device the headphone output plays on now; none without one.
    std::shared_ptr<AEAudioDevice> headphoneDevice() const;
    // The headphone device's own volume; 0 without a device.
    float headphoneVolume() const;
    void setHeadphoneVolume(float volume);

    // "magic-wand" ramps the sound effect to volume x 0.2 (0.3 s up, 2 s down to 0);
    // other names and absent values do nothing. Any thread.
    void playSoundEffect(const std::optional<QString>& name, const std::optional<float>& volume);

    void refreshInputDevices();
    void refreshOutputDevices();
    void selectHeadphoneOutput();
    bool isPreferredHeadphoneOutputActive() const;
    // A device-list change: inputs, then outputs. Refreshes never overlap; one asked for
    // while another runs is run once more after it.
    void handleDeviceListChange();

    // Switches the virtual microphone's publication on or off, stores the switch and
    // reports the outcome in restartMessage. Installing shows "Installing virtual mic..."
    // at once and finishes on a later main-queue turn, once the installer's queue has
    // reached the audio server; a second request waits behind the first.
    void installVirtualMic();
    void uninstallVirtualMic();
    // The serial queue the installation waits on.
    static SerialQueue& micInstallerQueue();
    bool isVirtualMicPublished() const;

    // Sleep and wake: the engine stops before sleep and starts again after waking.
    void willSleep();
    void didWake();
    SleepWakeMonitor* sleepWakeMonitor() const { return sleepWakeMonitor_; }

    // The presentation's automatic microphone mute; the shell's flag is handed in here.
    void setAutoMutedMicrophone(bool muted);

private:
    AudioState();
    ~AudioState() override;

    void selectionChanged(const AudioSourceSelection& previous);
    void finishInstallingVirtualMic(bool serverReachable);
    void magicWandTick(float target, float delta, float factor);

    std::unique_ptr<VantleAudioController> audioController_;
    std::unique_ptr<VirtualMic> virtualMic_;
    AudioSourceSelection selectedSource_;
    const LUFSMeter* headphonesMeter_ = nullptr;
    std::vector<std::weak_ptr<AudioRouter>> knownRouters_;
    QTimer magicWandSoundEffectTimer_;
    SleepWakeMonitor* sleepWakeMonitor_ = nullptr;
    bool setUp_ = false;
    bool refreshing_ = false;
    bool refreshPending_ = false;
};

} // namespace vantle
