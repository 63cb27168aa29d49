// A channel for audio that other threads deliver (a movie's soundtrack, an application's
// captured sound): the producer enqueues into a ring in the channel's source format; each
// cycle the render thread pulls the cycle's frames from it with drift compensation
// (through a rate converter to 48 kHz when the source rate differs), or plays silence
// while the source is not delivering.
//
// Threads: made and re-set-up (setChannelCount, setupBuffer) on a non-real-time thread
// while the channel may be listed: set-up builds a new state (ring, converter, buffers)
// and swaps it in whole; the old one is freed once neither the producer nor the render
// thread can still be using it. One producer thread at a time enqueues, holding its own
// reference to the module while it does; the render thread consumes.
#pragma once

#include "Features/Audio/AEModules/VKMixableChannelModule.h"
#include "Features/Audio/AEModules/VKSwappedState.h"
#include "app/audio/engine/AEAudioTypes.h"

#include <cstdint>

namespace vantle {

class VKBufferQueuePlayerModule : public VKMixableChannelModule {
    Q_OBJECT
public:
    // Frames the producer copies per step; longer deliveries are copied in steps.
    static constexpr std::uint32_t intermediateFrames = 960;

    VKBufferQueuePlayerModule(const QString& identifier, double sampleRate, std::uint32_t channelCount,
                              AERenderer* renderer);
    ~VKBufferQueuePlayerModule() override;

    double sourceSampleRate() const { return sourceSampleRate_; }
    std::uint32_t sourceChannelCount() const { return sourceChannelCount_; }

    // Stores the source format and sets the channel up for it (emptying its ring); true.
    bool setChannelCount(std::uint32_t channelCount, double sampleRate, QString* error = nullptr);
    // Builds the ring, buffers and (for a source not at 48 kHz) the rate converter for the
    // stored format and swaps them in; true. A converter that cannot be made is logged and
    // the channel then plays silence.
    bool setupBuffer(QString* error = nullptr);

    // Whether a rate converter runs between the ring and the mix.
    bool hasConverter() const;
    // The consumer's drift state, as last left by the render thread.
    // Frames waiting in the ring now (a snapshot, for diagnostics and tests).
    std::uint32_t availableFrames() const;
    std::uint32_t lowWaterMark() const;
    std::uint32_t lowWaterMarkSampleCount() const;
    double sampleRateCache() const;

    struct State;   // ring, converter, buffers and drift state of one source format

private:
    static void process(AEModule* module, const AERenderCycle* cycle);

    double sourceSampleRate_ = 48000.0;
    std::uint32_t sourceChannelCount_ = 2;
    mutable VKSwappedState<State> state_;   // read (briefly) by const accessors too

    friend bool VKBufferQueuePlayerModuleEnqueueBufferList(VKBufferQueuePlayerModule*, const AudioBufferList*,
                                                           std::uint32_t);
    friend OSStatus VKBufferQueuePlayerModuleEnqueueSampleBuffer(VKBufferQueuePlayerModule*, const float*,
                                                                std::uint32_t, std::uint32_t, double);
};

// Producer side: enqueues `frames` frames of a non-interleaved float list in the channel's
// source format (its channel count; more buffers are ignored, fewer repeat the last).
// False when the ring is full (those frames are dropped) or the channel has no ring.
bool VKBufferQueuePlayerModuleEnqueueBufferList(VKBufferQueuePlayerModule* module, const AudioBufferList* bufferList,
                                                std::uint32_t frames);

// Producer side for captured sound: `frames` interleaved float frames of `channelCount`
// channels at `sampleRate`, converted to the channel's source format (channels mapped,
// rate converted) and enqueued in steps of intermediateFrames, so deliveries of any
// length are kept. 0 when every step was queued; a status otherwise (nothing is logged):
// kAudioParamError-like -50 for a malformed delivery, -1 when the ring was full.
OSStatus VKBufferQueuePlayerModuleEnqueueSampleBuffer(VKBufferQueuePlayerModule* module, const float* samples,
                                                     std::uint32_t frames, std::uint32_t channelCount,
                                                     double sampleRate);

} // namespace vantle
