// A meter on a mix: its process function feeds the top buffer of the stack to its
// loudness meter and leaves the stack as it was. The controller keeps one on the program
// mix and one on the headphone mix.
#pragma once

#include "app/audio/engine/AEModule.h"
#include "app/audio/engine/AERenderer.h"

#include <memory>

namespace vantle {

class LUFSMeter;

class VKAudioMeteringModule : public AEModule {
    Q_OBJECT
public:
    explicit VKAudioMeteringModule(AERenderer* renderer);
    ~VKAudioMeteringModule() override;

    LUFSMeter& lufsMeter() const { return *lufsMeter_; }

private:
    static void process(AEModule* module, const AERenderCycle* cycle);

    std::unique_ptr<LUFSMeter> lufsMeter_;
};

} // namespace vantle
