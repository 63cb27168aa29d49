// The delay effect unit (aufx/dely/appl): a sample-exact delay line of up to 2 s per
// channel with a wet/dry mix and feedback, the feedback path darkened by a one-pole
// low-pass. The delayed signal itself is not filtered, so with no feedback the wet output
// is the input exactly `delayTime` later (the microphone channels rely on that).
#pragma once

#include "app/audio/engine/AEAudioUnit.h"

#include <atomic>
#include <vector>

namespace vantle {

class AEDelayUnit final : public AEAudioUnit {
public:
    enum Parameter : std::uint32_t {
        wetDryMix = 0,     // percent wet, 0…100 (50)
        delayTime = 1,     // seconds, 0…2 (1)
        feedback = 2,      // percent, −100…100 (50)
        lopassCutoff = 3,  // hertz of the feedback low-pass, 10…half the rate (15000)
    };
    static constexpr double maximumDelaySeconds = 2.0;

    static AudioComponentDescription description();

    std::uint32_t inputElementCount() const override { return 1; }
    OSStatus reset() override;
    OSStatus getParameter(std::uint32_t id, double* value) const override;
    OSStatus setParameter(std::uint32_t id, double value) override;

private:
    OSStatus allocate() override;
    void deallocate() override;
    OSStatus process(const AudioTimeStamp* timestamp, std::uint32_t frames, AudioBufferList* output) override;

    std::atomic<double> parameters_[4] = {50.0, 1.0, 50.0, 15000.0};
    // Render thread (allocated on the main thread while uninitialised).
    std::uint32_t channels_ = 0;
    std::uint32_t lineFrames_ = 0;
    std::uint32_t writeIndex_ = 0;
    double rate_ = 0;
    std::vector<float> lines_;   // channels × lineFrames
    std::vector<float> lowpass_; // one state per channel
    std::vector<float> input_;   // channels × maximum frames
    std::vector<AudioBuffer> inputEntries_;
    std::vector<unsigned char> inputList_;
};

} // namespace vantle
