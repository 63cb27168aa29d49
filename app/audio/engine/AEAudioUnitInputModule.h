// A module that pushes an input IO unit's audio onto the buffer stack of the renderer
// that runs it: one buffer of the microphone's channel count each cycle (silent when the
// microphone delivers nothing), or a silent stereo buffer when it has no input channels.
// Each microphone channel holds one, owning its unit.
//
// Contract: made, configured, started and stopped on the main thread; its process
// function runs on the renderer's audio thread.
#pragma once

#include "app/audio/engine/AEModule.h"

#include <QString>

#include <atomic>
#include <memory>

namespace vantle {

class AEIOAudioUnit;
class AudioStream;

class AEAudioUnitInputModule : public AEModule {
    Q_OBJECT
public:
    // With an input unit of its own, asking its device for the renderer's rate.
    explicit AEAudioUnitInputModule(AERenderer* renderer, QObject* parent = nullptr);
    // With `unit` (not owned) or, for nullptr, a unit of its own.
    AEAudioUnitInputModule(AERenderer* renderer, AEIOAudioUnit* unit, QObject* parent = nullptr);
    ~AEAudioUnitInputModule() override;

    AEIOAudioUnit* ioUnit() const { return ioUnit_; }
    bool ownsIOUnit() const { return ownedUnit_ != nullptr; }
    std::int32_t numberOfInputChannels() const { return numberOfInputChannels_.load(std::memory_order_relaxed); }

    bool running() const;
    bool setup(QString* error = nullptr);
    bool start(QString* error = nullptr);
    void stop();
    AudioStream* audioUnit();

    double inputGain() const;
    void setInputGain(double gain);

protected:
    void rendererDidChangeSampleRate() override;

private:
    static void process(AEModule* module, const AERenderCycle* cycle);

    std::unique_ptr<AEIOAudioUnit> ownedUnit_;
    AEIOAudioUnit* ioUnit_ = nullptr;
    std::atomic<std::int32_t> numberOfInputChannels_{0};
};

// The input time stamp of the module's unit.
AudioTimeStamp AEAudioUnitInputModuleInputCycleTimeStamp(AEAudioUnitInputModule* module);

} // namespace vantle
