// The format converter unit (aufc/conv/appl): renders at its output rate what it pulls at
// its input rate, through the engine's pull-mode sample-rate converter. With equal rates it
// passes its input straight through. Input and output carry the same channels.
#pragma once

#include "app/audio/engine/AEAudioUnit.h"
#include "app/audio/engine/AESampleRateConverter.h"

namespace vantle {

class AEConverterUnit final : public AEAudioUnit {
public:
    static AudioComponentDescription description();

    std::uint32_t inputElementCount() const override { return 1; }
    OSStatus reset() override;

private:
    OSStatus allocate() override;
    void deallocate() override;
    OSStatus process(const AudioTimeStamp* timestamp, std::uint32_t frames, AudioBufferList* output) override;
    static std::uint32_t supply(void* context, AudioBufferList* input, std::uint32_t frames);

    AESampleRateConverter converter_;
    bool converting_ = false;
    const AudioTimeStamp* timestamp_ = nullptr;  // the cycle being converted (render thread)
};

} // namespace vantle
