// A module hosting one of the engine's processing units (AEAudioUnit) in a render graph:
//  - an effect (a unit with an input) processes the buffer on top of the stack in place,
//    optionally mixing processed (wet) and unprocessed (dry) signal;
//  - a generator (no input) pushes a buffer and lets the unit fill it;
//  - a format converter (type 'aufc') pushes a buffer and feeds the unit from a
//    sub-renderer of its own, so that a whole graph can be resampled.
// Only the units AEAudioUnitCreate knows can be hosted; there is no plug-in host.
//
// Set-up, parameters, sub-renderer and sample-rate changes on the main thread; the process
// function and the unit's input callback on the owning renderer's audio thread. The unit
// reaches the audio thread through a managed value: a sample-rate change builds a new unit
// and swaps it in, so the audio thread never sees a unit being re-formatted.
#pragma once

#include "app/audio/engine/AEAudioUnit.h"
#include "app/audio/engine/AEManagedValue.h"
#include "app/audio/engine/AEModule.h"

#include <atomic>
#include <memory>
#include <vector>

namespace vantle {

class AERenderer;

class AEAudioUnitModule : public AEModule {
    Q_OBJECT
public:
    // nullptr when the description names no unit.
    static std::unique_ptr<AEAudioUnitModule> create(AERenderer* renderer, const AudioComponentDescription& description,
                                                     std::shared_ptr<AERenderer> subrenderer = nullptr);
    ~AEAudioUnitModule() override;

    const AudioComponentDescription& componentDescription() const { return componentDescription_; }
    void setComponentDescription(const AudioComponentDescription& description) { componentDescription_ = description; }
    // The unit the audio thread uses now (main thread).
    AEAudioUnit* audioUnit() const;
    bool hasInput() const { return hasInput_.load(std::memory_order_relaxed); }
    void setHasInput(bool hasInput) { hasInput_.store(hasInput, std::memory_order_relaxed); }
    // 1 is fully wet (the default), 0 fully dry.
    double wetDry() const { return wetDry_.load(std::memory_order_relaxed); }
    void setWetDry(double wetDry) { wetDry_.store(wetDry, std::memory_order_relaxed); }

    // The unit's parameter (0 and a log line on failure) / set at once, without a ramp.
    double getParameterValueForId(std::uint32_t parameter) const;
    void setParameterValue(double value, std::uint32_t parameter);

    std::shared_ptr<AERenderer> subrenderer() const;
    // Gives it this module's renderer's rate; the audio thread sees it from its next cycle.
    void setSubrenderer(std::shared_ptr<AERenderer> subrenderer);
    AEManagedValue* subrendererValue() const { return subrendererValue_.get(); }

protected:
    AEAudioUnitModule(AERenderer* renderer, const AudioComponentDescription& description);
    // Runs the set-up sequence with the subclass's hooks; false when the unit cannot be made.
    bool start(std::shared_ptr<AERenderer> subrenderer);

    // Subclass hooks.
    virtual bool audioUnitModuleShouldPushBufferOnProcess() const { return true; }
    virtual std::uint32_t numberOfChannels() const { return 2; }
    // Makes and formats the unit; false when there is none.
    virtual bool setup();
    virtual void initialize();
    virtual void teardown();
    void rendererDidChangeSampleRate() override;

    // The unit being set up (main thread), before it is handed to the audio thread.
    AEAudioUnit* unitInSetup() const { return unitInSetup_.get(); }
    // Audio thread: the unit of this cycle.
    AEAudioUnit* renderUnit();
    // Audio thread: resets the unit if it processed since its last reset.
    void resetIfUsed();
    void markUsed() { isClean_.store(false, std::memory_order_relaxed); }

private:
    static void processFunction(AEModule* module, const AERenderCycle* cycle);
    static void resetFunction(AEModule* module);
    static OSStatus inputCallback(void* context, const AudioTimeStamp* timestamp, std::uint32_t frames,
                                  AudioBufferList* input);
    bool makeUnit();
    void publishUnit();
    bool isConverter() const;

    AudioComponentDescription componentDescription_;
    const AERenderCycle* currentContext_ = nullptr;  // audio thread, within one cycle
    bool pushBuffer_ = true;
    std::int32_t channelCount_ = 2;
    std::atomic<bool> isClean_{true};
    std::atomic<bool> hasInput_{false};
    std::atomic<double> wetDry_{1.0};
    std::unique_ptr<AEAudioUnit> unitInSetup_;
    std::unique_ptr<AEManagedValue> unitValue_;
    std::unique_ptr<AEManagedValue> subrendererValue_;
    // Channel copies for channel matching and for channels the target lacks (frames × channels).
    std::vector<float> scratch_;
};

} // namespace vantle
