// A microphone's channel: the device's input (pushed by an input module that owns an IO
// unit on the microphone), delayed by a delay line (0.3 s until its owner sets another
// time), then the channel tail. The device's input starts when the channel is made.
#pragma once

#include "Features/Audio/AEModules/VKMixableChannelModule.h"

#include <memory>

namespace vantle {

class AEAudioDevice;
class AEAudioUnitInputModule;
class AEDelayModule;

class VKDelayedInputModule : public VKMixableChannelModule {
    Q_OBJECT
public:
    static constexpr double initialDelayTime = 0.3;   // seconds

    // Main thread. uid = the device's UID.
    VKDelayedInputModule(std::shared_ptr<AEAudioDevice> device, AERenderer* renderer);
    ~VKDelayedInputModule() override;

    AEAudioUnitInputModule& inputModule() const { return *inputModule_; }
    AEDelayModule& delayModule() const { return *delayModule_; }
    const std::shared_ptr<AEAudioDevice>& device() const { return device_; }

    // Seconds, as last set (0 until set; the delay line starts at initialDelayTime).
    double delayTime() const { return delayTime_; }
    void setDelayTime(double seconds);

    // The input unit's drift figures.
    std::uint32_t lowWatermark() const override;
    std::uint32_t lowWatermarkSampleCount() const override;

private:
    static void process(AEModule* module, const AERenderCycle* cycle);

    std::shared_ptr<AEAudioDevice> device_;
    std::unique_ptr<AEAudioUnitInputModule> inputModule_;
    std::unique_ptr<AEDelayModule> delayModule_;
    double delayTime_ = 0.0;
};

} // namespace vantle
