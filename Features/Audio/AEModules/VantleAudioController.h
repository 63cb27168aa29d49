// The application's audio graph: renderer A, run once per IO cycle of the virtual
// microphone, mixes the sound effect and every channel (microphones, application audio,
// the movie soundtrack, music) into the program mix (played into the virtual microphone)
// and the monitoring mix (handed through a ring to the headphone output, which plays it
// on its own device). Renderer B only tells the headphone output its format.
//
// Threads: every method is for the main thread, except setHeadphonesMuted and
// setHeadphoneOutputDevice (also called from the headphone selection's background task)
// and stopMusicWithFadeTime / handleMusicControl (also called from the music cues'
// executor). The render block reads outputMuted, headphonesMuted and magicWandVolume as
// atomics and reaches the channels only through the channel list's snapshot.
#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace vantle {

class AEAudioDevice;
class AEAudioFilePlayerModule;
class AEAudioUnitOutput;
class AERenderer;
struct AERenderCycle;
class VKAudioMeteringModule;
class VKAudioUnitBufferedOutput;
class VKBufferQueuePlayerModule;
class VKDelayedInputModule;
class VKMixableChannelModule;
class VKMusicPlayerModule;

class VantleAudioController {
public:
    // What the controller needs of a movie whose soundtrack it mixes.
    struct MovieSource {
        QString presentationIdentifier;
        double sampleRate = 48000.0;
        std::uint32_t channelCount = 2;
    };

    // Channel identifiers the controller gives itself.
    static const QString movieIdentifier;   // "movie"

    // Builds the graph and loads the sound effect (the installed or built-in
    // "SparkleLong.caf"); starts no device. `soundEffectPath` overrides the effect file
    // (tests); a file that cannot be opened leaves the graph without an effect.
    VantleAudioController();
    explicit VantleAudioController(const QString& soundEffectPath);
    virtual ~VantleAudioController();

    VantleAudioController(const VantleAudioController&) = delete;
    VantleAudioController& operator=(const VantleAudioController&) = delete;

    // Starts the virtual-microphone output, then the headphone output. False (with the
    // reason) when either could not start; the other keeps running.
    bool startWithError(QString* error = nullptr);
    // The outputs keep running; true.
    bool stop();

    // Plays the program mix into the device with that UID; false when no such device.
    bool setVirtualMicOutputWithDeviceUUID(const QString& uid);
    // Plays the monitoring mix on `device` (re-setting the rate converter for its rate).
    bool setHeadphoneOutputDevice(std::shared_ptr<AEAudioDevice> device, QString* error = nullptr);

    bool headphonesMuted() const { return headphonesMuted_.load(std::memory_order_relaxed); }
    // Muting also resets the headphone meter.
    void setHeadphonesMuted(bool muted);
    // True silences the virtual microphone and starves the headphone ring.
    bool outputMuted() const { return outputMuted_.load(std::memory_order_relaxed); }
    virtual void setOutputMuted(bool muted) { outputMuted_.store(muted, std::memory_order_relaxed); }
    // The sound effect's target level (0 = inaudible); the render block ramps towards it.
    float magicWandVolume() const { return magicWandVolume_.load(std::memory_order_relaxed); }
    void setMagicWandVolume(float volume);
    // Something in the program uses the mix itself (a level meter on screen). The virtual
    // microphone cycles, and the mix with it, while an application records it, while the
    // mix has a channel or the sound effect sounds, or while this is set; otherwise it
    // rests.
    void setMixInUse(bool inUse);

    AERenderer& rendererA() const;
    AERenderer& rendererB() const;
    AEAudioUnitOutput& virtualMicOutput() const;
    VKAudioUnitBufferedOutput& headphoneOutput() const;
    VKAudioMeteringModule& headphonesLUFSMeter() const;
    VKAudioMeteringModule& virtualMicLUFSMeter() const;
    // The sound-effect player, or none when the effect file could not be opened.
    AEAudioFilePlayerModule* soundEffectPlayer() const;

    // The listed channels, in the order of addition.
    std::vector<std::shared_ptr<VKMixableChannelModule>> channelModules() const;
    // Appends the module unless one with the same uid is listed.
    void addChannelModule(const std::shared_ptr<VKMixableChannelModule>& module);
    // Takes the module out of the list and marks it removed (the render block skips it
    // from then on); it is freed once the render thread can no longer see it.
    void removeChannelModule(const std::shared_ptr<VKMixableChannelModule>& module);

    // The microphone channel of `device` (its UID): the listed one, or a new one that
    // starts the device's input at once. None (with the reason) without a device.
    std::shared_ptr<VKDelayedInputModule> addAudioInputWithDevice(const std::shared_ptr<AEAudioDevice>& device,
                                                                  QString* error = nullptr);
    // Removes the microphone channel whose device has that object id (the last one in
    // list order when several match); true whether or not one was found.
    bool removeAudioInputDeviceWithID(std::uint64_t objectID, QString* error = nullptr);

    // The channel for audio other threads deliver (the listed one with that uid, or a new
    // one in that format).
    std::shared_ptr<VKBufferQueuePlayerModule> addBufferStreamWithIdentifier(const QString& identifier, double sampleRate,
                                                                             std::uint32_t channelCount,
                                                                             QString* error = nullptr);
    // Removes every buffer-stream channel with that uid; true.
    bool removeBufferStreamWithIdentifier(const QString& identifier, QString* error = nullptr);
    // Replaces the movie channel ("movie"): none for no movie.
    std::shared_ptr<VKBufferQueuePlayerModule> setMovieWithSource(const MovieSource* source, QString* error = nullptr);

    // The current music channel (kept until the next start), or none.
    std::shared_ptr<VKMusicPlayerModule> musicPlayer() const;
    // Stops the current music at once and plays the file at `startVolume`; none (with the
    // reason) when the file cannot be opened.
    std::shared_ptr<VKMusicPlayerModule> startMusic(const QString& filePath, float startVolume, QString* error = nullptr);
    // A "fade" control moves the music's target volume to `volume`; false without music.
    bool handleMusicControl(const QString& actionName, float volume, QString* error = nullptr);
    // Fades the music to 0 and takes it out of the mix after `seconds`; false without music.
    bool stopMusicWithFadeTime(double seconds, QString* error = nullptr);

    // The render block of renderer A, for one cycle (the device layer calls it through the
    // renderer; tests may call the renderer by hand).
    static void renderProgramCycle(VantleAudioController* controller, const AERenderCycle* cycle);

private:
    struct Graph;   // the renderers, outputs, meters, effect player and channel list

    void removeMusicModule(const std::shared_ptr<VKMusicPlayerModule>& module);
    void updateVirtualMicCycling();

    std::atomic<bool> headphonesMuted_{false};
    std::atomic<bool> outputMuted_{false};
    std::atomic<float> magicWandVolume_{0.0f};
    std::shared_ptr<Graph> graph_;   // shared so deferred main-queue work can hold it weakly
    bool mixInUse_ = false;
};

} // namespace vantle
