// What the shell asks of the audio engine's controller: whether the virtual-microphone
// output mix is silenced. The audio engine fills in the mixing behind it.
#pragma once

namespace vantle {

class VantleAudioController {
public:
    virtual ~VantleAudioController() = default;

    // True silences the virtual-microphone output mix.
    bool outputMuted() const { return outputMuted_; }
    virtual void setOutputMuted(bool muted) { outputMuted_ = muted; }

private:
    bool outputMuted_ = false;
};

} // namespace vantle
