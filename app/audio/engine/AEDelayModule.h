// The delay effect as a module: hosts the engine's delay unit (AEDelayUnit) on top of the
// stack. The microphone channels use it as a pure delay (wet 100 %, feedback 0), which is
// sample-exact. Main thread for all of it.
#pragma once

#include "app/audio/engine/AEAudioUnitModule.h"

namespace vantle {

class AEDelayModule : public AEAudioUnitModule {
    Q_OBJECT
public:
    static std::unique_ptr<AEDelayModule> create(AERenderer* renderer);

    // Percent wet (0…100).
    double wetDryMix() const;
    void setWetDryMix(double percent);
    // Seconds (0…2).
    double delayTime() const;
    void setDelayTime(double seconds);
    // Percent (−100…100).
    double feedback() const;
    void setFeedback(double percent);
    // Hertz of the feedback path's low-pass.
    double lopassCutoff() const;
    void setLopassCutoff(double hertz);

private:
    explicit AEDelayModule(AERenderer* renderer);
};

} // namespace vantle
