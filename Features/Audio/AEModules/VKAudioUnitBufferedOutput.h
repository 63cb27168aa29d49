// The headphone output: an output on its own device that plays what the virtual-
// microphone renderer hands it through a ring (48 kHz stereo), pulled with drift
// compensation on the headphone device's IO thread and converted to the device's rate
// when it differs. Only the first two device channels are fed.
//
// Threads: made on the main thread; setupBuffer runs on the main thread or the headphone
// selection's background task, while both IO threads may be running: it builds a new
// state and swaps it in whole. Push runs on the virtual-microphone IO thread (the ring's
// producer), the pull on the headphone IO thread (its consumer).
#pragma once

#include "Features/Audio/AEModules/VKSwappedState.h"
#include "app/audio/engine/AEAudioTypes.h"
#include "app/audio/engine/AEAudioUnitOutput.h"

#include <cstdint>

namespace vantle {

struct AERenderCycle;

class VKAudioUnitBufferedOutput : public AEAudioUnitOutput {
    Q_OBJECT
public:
    static constexpr double ringSampleRate = 48000.0;
    static constexpr std::uint32_t ringChannels = 2;

    explicit VKAudioUnitBufferedOutput(AERenderer* renderer);
    ~VKAudioUnitBufferedOutput() override;

    // Sets the ring and, for a device not at 48 kHz, the converter up for the IO unit's
    // current rate, and swaps them in; true.
    bool setupBuffer(QString* error = nullptr);

    bool hasConverter() const;
    double converterOutputRate() const;   // 0 without a converter
    // Frames waiting in the ring now (a snapshot, for diagnostics and tests).
    std::uint32_t availableFrames() const;
    std::uint32_t lowWaterMark() const;
    std::uint32_t lowWaterMarkSampleCount() const;
    // Drift skips so far and the frames they dropped.
    std::uint64_t skipCount() const;
    std::uint64_t skippedFrames() const;

    // The headphone pull for one IO request (the IO unit's render block); public so an
    // offline device can drive it.
    void pull(AudioBufferList* output, std::uint32_t frames);

    struct State;

private:
    mutable VKSwappedState<State> state_;   // read (briefly) by const accessors too

    friend void VKAudioUnitBufferedOutputPush(VKAudioUnitBufferedOutput* output, const AERenderCycle* cycle);
};

// Producer side, on the virtual-microphone render thread: enqueues the top stack buffer
// of the cycle (the cycle's frame count) into the ring.
void VKAudioUnitBufferedOutputPush(VKAudioUnitBufferedOutput* output, const AERenderCycle* cycle);

} // namespace vantle
