// A generator module that plays a region of an audio file: start at a given host or sample
// time (a late start catches up), looping, short linear fades (microfades) at start, at
// stop and before the region's end, a begin block once audio has started and a completion
// block when playback ends, both run on the main thread.
//
// Configuration, scheduling, stop() and the blocks run on the main thread; the process
// function on the renderer's audio thread. Everything they share is atomic: the start time
// travels through a sequence lock, the render thread reports back through a main-thread
// endpoint that exists only while a begin or completion block may still have to run.
#pragma once

#include "app/audio/engine/AEAudioFile.h"
#include "app/audio/engine/AEAudioFilePlayerUnit.h"
#include "app/audio/engine/AEAudioUnitModule.h"
#include "app/audio/engine/AETimeStampSeqLock.h"

#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace vantle {

class AEAudioFilePlayerModule : public AEAudioUnitModule {
    Q_OBJECT
public:
    using Block = std::function<void()>;
    static constexpr std::uint32_t noStopRequested = std::numeric_limits<std::uint32_t>::max();

    // nullptr and `error` filled when the file cannot be loaded: "Couldn't open the audio
    // file", "Couldn't read the audio file" or "This audio file is empty" (code −50).
    static std::unique_ptr<AEAudioFilePlayerModule> create(AERenderer* renderer, const std::string& path,
                                                           AEAudioFileError* error = nullptr);
    ~AEAudioFilePlayerModule() override;

    // Reads the file's format and length (create() calls it); before the module is in a graph.
    bool loadAudioFileWithPath(const std::string& path, AEAudioFileError* error);

    // Plays at `time` (AETimeStampZero: as soon as possible). While playing it restarts the
    // fade-in and the start time and keeps the old begin block.
    void playAtTime(const AudioTimeStamp& time, Block beginBlock = {});
    // Fades out over the microfade and completes; before the start time, completes at once.
    void stop();

    double duration() const;
    double currentTime() const;
    void setCurrentTime(double seconds);
    double regionStartTime() const { return regionStartTime_.load(); }
    void setRegionStartTime(double seconds);
    double regionDuration() const { return regionDuration_.load(); }
    void setRegionDuration(double seconds);
    bool loop() const { return loop_.load(); }
    void setLoop(bool loop);
    std::uint32_t microfadeFrames() const { return microfadeFrames_.load(); }
    void setMicrofadeFrames(std::uint32_t frames) { microfadeFrames_.store(frames); }
    const Block& completionBlock() const { return completionBlock_; }
    void setCompletionBlock(Block block);
    const Block& beginBlock() const { return beginBlock_; }
    void setBeginBlock(Block block) { beginBlock_ = std::move(block); }

    bool playing() const { return playing_.load(); }
    double fileSampleRate() const { return fileSampleRate_; }
    std::uint32_t channels() const { return channels_; }
    std::uint32_t lengthInFrames() const { return lengthInFrames_; }
    const std::string& path() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }
    double playhead() const { return playhead_.load(); }
    bool sequenceScheduled() const { return sequenceScheduled_.load(); }
    bool hasMainThreadEndpoint() const;

    // Schedules the unit for the region from file frame `position` (main thread).
    void schedulePlayRegionFromPosition(std::uint32_t position);

    // The unit, for diagnostics and tests.
    AEAudioFilePlayerUnit* playerUnit() const { return static_cast<AEAudioFilePlayerUnit*>(audioUnit()); }

protected:
    std::uint32_t numberOfChannels() const override { return channels_; }
    bool setup() override;
    void initialize() override;

private:
    explicit AEAudioFilePlayerModule(AERenderer* renderer);
    static void process(AEModule* module, const AERenderCycle* cycle);
    static bool isActive(AEModule* module);
    void setupMainThreadEndpoint();
    void dropMainThreadEndpoint();
    void ensureMainThreadEndpoint();
    void mainThreadHandler();
    void postToMainThread();
    void finishOnRenderThread(AEAudioUnit* unit);
    void resetUnit();

    std::unique_ptr<AEAudioFile> audioFile_;
    double fileSampleRate_ = 0;
    std::uint32_t channels_ = 0;
    std::uint32_t lengthInFrames_ = 0;
    std::atomic<double> regionDuration_{0};
    std::atomic<double> regionStartTime_{0};
    std::atomic<bool> stopEventScheduled_{false};
    std::atomic<bool> sequenceScheduled_{false};
    AETimeStampSeqLock startTime_;
    std::atomic<std::uint64_t> anchorTime_{0};
    std::atomic<double> playhead_{0};
    std::atomic<std::uint32_t> remainingMicrofadeInFrames_{0};
    std::atomic<std::uint32_t> remainingMicrofadeOutFrames_{noStopRequested};
    std::atomic<bool> playing_{false};
    std::atomic<bool> loop_{false};
    std::atomic<std::uint32_t> microfadeFrames_{0};
    std::string path_;
    Block completionBlock_;
    Block beginBlock_;
    std::unique_ptr<AEManagedValue> mainThreadEndpointValue_;
};

} // namespace vantle
