// One audio source in the application's mixes: a module that pushes the source's audio
// for the cycle, then runs the channel tail (VKMixableChannelModuleProcess): fader ramp,
// loudness meter (after the fader), mix into the buffer below. A new channel is silent
// and unrouted until its owner sets the routing flags and the target volume; its gain
// then rises from 0 along the engine's volume ramp.
//
// Threads: made, configured and freed on the main thread. targetVolume, the two routing
// flags and removed are written there and read by the render thread (atomics);
// currentVolume belongs to the render thread once the channel is listed.
#pragma once

#include "app/audio/engine/AEModule.h"
#include "app/audio/engine/AERenderer.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

namespace vantle {

class LUFSMeter;

class VKMixableChannelModule : public AEModule {
    Q_OBJECT
public:
    explicit VKMixableChannelModule(AERenderer* renderer);
    ~VKMixableChannelModule() override;

    // The channel's meter (post-fader), fed once per processed cycle.
    LUFSMeter& lufsMeter() const { return *lufsMeter_; }

    float targetVolume() const { return targetVolume_.load(std::memory_order_relaxed); }
    void setTargetVolume(float volume) { targetVolume_.store(volume, std::memory_order_relaxed); }
    // Set it only before the channel is listed (or to read it in tests after rendering).
    float currentVolume() const { return currentVolume_.load(std::memory_order_relaxed); }
    void setCurrentVolume(float volume) { currentVolume_.store(volume, std::memory_order_relaxed); }

    bool includeInHeadphones() const { return includeInHeadphones_.load(std::memory_order_relaxed); }
    void setIncludeInHeadphones(bool include) { includeInHeadphones_.store(include, std::memory_order_relaxed); }
    bool shouldSendToVirtualMic() const { return shouldSendToVirtualMic_.load(std::memory_order_relaxed); }
    void setShouldSendToVirtualMic(bool send) { shouldSendToVirtualMic_.store(send, std::memory_order_relaxed); }

    // The channel's identity in the controller's list (a device UID, a stream's
    // identifier, "movie", "music"). Main thread only.
    const QString& uid() const { return uid_; }
    void setUid(const QString& uid) { uid_ = uid; }

    // Once set, render code skips the channel even in a list snapshot still in use.
    bool removed() const { return removed_.load(std::memory_order_acquire); }
    void markRemoved() { removed_.store(true, std::memory_order_release); }

    // Drift figures for the panels; the base class reports 0 (microphones report their
    // input unit's).
    virtual std::uint32_t lowWatermark() const { return 0; }
    void setLowWatermark(std::uint32_t frames) { lowWatermark_ = frames; }
    virtual std::uint32_t lowWatermarkSampleCount() const { return 0; }
    void setLowWatermarkSampleCount(std::uint32_t frames) { lowWatermarkSampleCount_ = frames; }

    // Render thread only: the routing the controller's render block read for this channel
    // at the start of the cycle, so a flag flipped mid-cycle cannot get it processed twice.
    std::uint8_t cycleRoute() const { return cycleRoute_; }
    void setCycleRoute(std::uint8_t route) { cycleRoute_ = route; }

    // Render thread: runs `source`, which should push one buffer; when it pushed none, a
    // silent stereo buffer takes its place so the channel tail finds what it expects.
    static void pushSource(AEModule* source, const AERenderCycle* cycle);

    // A meter as channels and mixes make it: the renderer's rate and channel count.
    static std::unique_ptr<LUFSMeter> makeMeter(AERenderer* renderer);

private:
    std::unique_ptr<LUFSMeter> lufsMeter_;
    std::atomic<float> targetVolume_{0.0f};
    std::atomic<float> currentVolume_{0.0f};
    std::atomic<bool> includeInHeadphones_{false};
    std::atomic<bool> shouldSendToVirtualMic_{false};
    std::atomic<bool> removed_{false};
    QString uid_;
    std::uint8_t cycleRoute_ = 0;
    std::uint32_t lowWatermark_ = 0;
    std::uint32_t lowWatermarkSampleCount_ = 0;

    friend void VKMixableChannelModuleProcess(VKMixableChannelModule* module, const AERenderCycle* cycle);
};

// The channel tail, run by every subclass's process function after it pushed its buffer:
// fader on the top buffer, meter, then the top two buffers mixed into one. Render thread.
void VKMixableChannelModuleProcess(VKMixableChannelModule* module, const AERenderCycle* cycle);

static_assert(std::atomic<float>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

} // namespace vantle
